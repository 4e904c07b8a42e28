#pragma once

// Resource ids, shared by the resource script and the program's code: plain macros, so
// that the resource compiler reads them too.

#include "platform/posix/dialogs/terminal_string_ids.h"  // the terminal dialog's key help

#define CONSENT_DIALOG 100
#define END_OF_EXTRACTION_DIALOG 101
#define CONSENT_NOTICE_STRING 1500
#define DESKTOP_SHORTCUT_NAME_STRING 1501
#define OPEN_SHORTCUT_NAME_STRING 1502
#define READER_SCRIPT_HEADER_STRING 1503
#define SHORTCUT_NAME_TIP_TITLE_STRING 1506
#define SHORTCUT_NAME_TIP_STRING 1507

// Controls of the consent dialog.
#define CONSENT_CONTINUE_BUTTON 1
#define CONSENT_NOTICE_EDIT 1000
#define CONSENT_YES_BUTTON 1001
#define CONSENT_NO_BUTTON 1002

// Controls of the end-of-extraction dialog.
#define END_OF_EXTRACTION_FINISH_BUTTON 1
#define SHORTCUT_GROUP_BOX 1003
#define DESKTOP_SHORTCUT_CHECK 1004
#define SHORTCUT_NAME_EDIT 1005
#define SHORTCUT_NAME_LABEL 1006
#define OPEN_NOW_CHECK 1007
#define BROWSER_GROUP_BOX 1008
