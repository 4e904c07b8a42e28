#pragma once

#include <cstdint>

// The window, dialog and control style bits, and the language ids, that the resource
// script names, with the values Windows gives them: the generator reads the names, the
// dialog host the bits.
namespace platform::posix_resources {

inline constexpr std::uint32_t kPopupStyle = 0x80000000;             // WS_POPUP
inline constexpr std::uint32_t kChildStyle = 0x40000000;             // WS_CHILD
inline constexpr std::uint32_t kVisibleStyle = 0x10000000;           // WS_VISIBLE
inline constexpr std::uint32_t kDisabledStyle = 0x08000000;          // WS_DISABLED
inline constexpr std::uint32_t kCaptionStyle = 0x00C00000;           // WS_CAPTION
inline constexpr std::uint32_t kBorderStyle = 0x00800000;            // WS_BORDER
inline constexpr std::uint32_t kVerticalScrollStyle = 0x00200000;    // WS_VSCROLL
inline constexpr std::uint32_t kHorizontalScrollStyle = 0x00100000;  // WS_HSCROLL
inline constexpr std::uint32_t kSystemMenuStyle = 0x00080000;        // WS_SYSMENU
inline constexpr std::uint32_t kGroupStyle = 0x00020000;             // WS_GROUP
inline constexpr std::uint32_t kTabStopStyle = 0x00010000;           // WS_TABSTOP
inline constexpr std::uint32_t kModalFrameStyle = 0x80;              // DS_MODALFRAME
inline constexpr std::uint32_t kSetFontStyle = 0x40;                 // DS_SETFONT

// A button's kind is the low four bits of its style.
inline constexpr std::uint32_t kButtonKindMask = 0x0F;
inline constexpr std::uint32_t kPushButton = 0x00;              // BS_PUSHBUTTON
inline constexpr std::uint32_t kDefaultPushButton = 0x01;       // BS_DEFPUSHBUTTON
inline constexpr std::uint32_t kCheckBox = 0x02;                // BS_CHECKBOX
inline constexpr std::uint32_t kAutomaticCheckBox = 0x03;       // BS_AUTOCHECKBOX
inline constexpr std::uint32_t kRadioButton = 0x04;             // BS_RADIOBUTTON
inline constexpr std::uint32_t kThreeStateBox = 0x05;           // BS_3STATE
inline constexpr std::uint32_t kAutomaticThreeStateBox = 0x06;  // BS_AUTO3STATE
inline constexpr std::uint32_t kGroupBox = 0x07;                // BS_GROUPBOX
inline constexpr std::uint32_t kAutomaticRadioButton = 0x09;    // BS_AUTORADIOBUTTON
inline constexpr std::uint32_t kButtonTopStyle = 0x0400;        // BS_TOP
inline constexpr std::uint32_t kButtonMultilineStyle = 0x2000;  // BS_MULTILINE

inline constexpr std::uint32_t kEditMultilineStyle = 0x0004;        // ES_MULTILINE
inline constexpr std::uint32_t kEditAutoVerticalScroll = 0x0040;    // ES_AUTOVSCROLL
inline constexpr std::uint32_t kEditAutoHorizontalScroll = 0x0080;  // ES_AUTOHSCROLL
inline constexpr std::uint32_t kEditReadOnlyStyle = 0x0800;         // ES_READONLY

// A static's alignment is the low bits of its style.
inline constexpr std::uint32_t kStaticKindMask = 0x1F;
inline constexpr std::uint32_t kStaticLeft = 0x00;    // SS_LEFT
inline constexpr std::uint32_t kStaticCenter = 0x01;  // SS_CENTER
inline constexpr std::uint32_t kStaticRight = 0x02;   // SS_RIGHT

struct NamedConstant {
    const char* name;
    std::uint32_t value;
};

// The names the resource script may use, as the Windows headers spell them.
inline constexpr NamedConstant kResourceScriptNames[] = {
    {"WS_POPUP", kPopupStyle},
    {"WS_CHILD", kChildStyle},
    {"WS_VISIBLE", kVisibleStyle},
    {"WS_DISABLED", kDisabledStyle},
    {"WS_CAPTION", kCaptionStyle},
    {"WS_BORDER", kBorderStyle},
    {"WS_VSCROLL", kVerticalScrollStyle},
    {"WS_HSCROLL", kHorizontalScrollStyle},
    {"WS_SYSMENU", kSystemMenuStyle},
    {"WS_GROUP", kGroupStyle},
    {"WS_TABSTOP", kTabStopStyle},
    {"DS_MODALFRAME", kModalFrameStyle},
    {"DS_SETFONT", kSetFontStyle},
    {"BS_PUSHBUTTON", kPushButton},
    {"BS_DEFPUSHBUTTON", kDefaultPushButton},
    {"BS_CHECKBOX", kCheckBox},
    {"BS_AUTOCHECKBOX", kAutomaticCheckBox},
    {"BS_RADIOBUTTON", kRadioButton},
    {"BS_3STATE", kThreeStateBox},
    {"BS_AUTO3STATE", kAutomaticThreeStateBox},
    {"BS_GROUPBOX", kGroupBox},
    {"BS_AUTORADIOBUTTON", kAutomaticRadioButton},
    {"BS_TOP", kButtonTopStyle},
    {"BS_MULTILINE", kButtonMultilineStyle},
    {"ES_LEFT", 0x0000},
    {"ES_MULTILINE", kEditMultilineStyle},
    {"ES_AUTOVSCROLL", kEditAutoVerticalScroll},
    {"ES_AUTOHSCROLL", kEditAutoHorizontalScroll},
    {"ES_READONLY", kEditReadOnlyStyle},
    {"SS_LEFT", kStaticLeft},
    {"SS_CENTER", kStaticCenter},
    {"SS_RIGHT", kStaticRight},
    {"LANG_NEUTRAL", 0x00},
    {"SUBLANG_NEUTRAL", 0x00},
    {"LANG_FRENCH", 0x0C},
    {"SUBLANG_FRENCH", 0x01},
};

}  // namespace platform::posix_resources
