#pragma once

// Resource ids, shared by the resource script and the program's code: plain macros, so
// that the resource compiler reads them too.

#define CONSENT_DIALOG 100
#define CONSENT_NOTICE_STRING 1500
#define DESKTOP_SHORTCUT_NAME_STRING 1501
#define OPEN_SHORTCUT_NAME_STRING 1502
#define READER_SCRIPT_HEADER_STRING 1503

// Controls of the consent dialog.
#define CONSENT_CONTINUE_BUTTON 1
#define CONSENT_NOTICE_EDIT 1000
#define CONSENT_YES_BUTTON 1001
#define CONSENT_NO_BUTTON 1002
