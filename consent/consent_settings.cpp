/*
 * Holds the consent mode's settings in the global ConsentSettings and fills it from named options.
 * Both handlers pass each name to AssignNamed, which offers it to the silent option first and then
 * matches it, ignoring ASCII case, against a table of member pointers to the record's text fields;
 * names matching nothing are dropped. ConsentMode's constructor resets the record before Run loads
 * it.
 */
#include "consent/consent_settings.h"

#include <iterator>

#include "common/ascii_text.h"
#include "settings/mode_settings.h"
#include "settings/setting_value.h"
#include "settings/silent_option.h"

ConsentSettingsRecord ConsentSettings;

namespace {

struct NamedField {
    const char* name;
    FixedText<1024> ConsentSettingsRecord::*field;
};

// The parameters file takes the first four only: it cannot name another parameters file.
constexpr NamedField kConsentOptions[] = {
    {"autorunbookid", &ConsentSettingsRecord::BookId},
    {"authoruserid", &ConsentSettingsRecord::AuthorUserId},
    {"authorliradosku", &ConsentSettingsRecord::AuthorSku},
    {"authorpartnerid", &ConsentSettingsRecord::AuthorPartnerId},
    {"parametersfilepath", &ConsentSettingsRecord::ParametersFilePath},
};
// The parameters file searches only this many leading table entries, so parametersfilepath must
// stay the last entry.
constexpr int kFileKeyCount = 4;

void AssignNamed(const char* name, const char* value, int candidateCount) {
    // A name the silent option takes never reaches the table.
    if (AssignSilentOption(name, value, &ConsentSettings.Silent)) return;
    for (int index = 0; index < candidateCount; ++index) {
        if (EqualsIgnoringAsciiCase(name, kConsentOptions[index].name)) {
            AssignSetting(ConsentSettings.*kConsentOptions[index].field, name, value);
            return;
        }
    }
}

}  // namespace

void ResetConsentSettings() {
    // Clearing through the table resets every text field the table names.
    for (const NamedField& option : kConsentOptions) (ConsentSettings.*option.field).Clear();
    ConsentSettings.ConsentGiven = 0;
    ConsentSettings.Silent = false;
}

int ConsentOptionHandler(const char* name, const char* value) {
    AssignNamed(name, value, static_cast<int>(std::size(kConsentOptions)));
    return 1;
}

// Keys of any other section are ignored, and the section name is compared ignoring ASCII case.
int ConsentParameterHandler(const char* section, const char* key, const char* value) {
    if (EqualsIgnoringAsciiCase(section, "parameters")) AssignNamed(key, value, kFileKeyCount);
    return 1;
}

bool LoadConsentSettings(const char* commandLine) {
    return ReadModeSettings(commandLine, ConsentOptionHandler, ConsentSettings.ParametersFilePath,
                            ConsentParameterHandler);
}
