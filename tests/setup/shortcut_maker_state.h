#pragma once

// Whether the program carries the stand-in for the shortcut maker, which makes no
// shortcut (setup/shortcut_maker_pending.cpp): the build defines
// WEBBOOK_SHORTCUT_MAKER_PENDING as 1 while it does. What only the real maker can show is
// skipped until then.
inline constexpr bool kShortcutMakerPending = WEBBOOK_SHORTCUT_MAKER_PENDING;
inline constexpr char kWaitingForTheShortcutMaker[] =
    "the shortcuts are made by the shortcut maker, a stand-in that makes none until it lands";
