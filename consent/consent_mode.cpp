#include "consent/consent_mode.h"

#include "consent/consent_dialog.h"
#include "consent/consent_settings.h"
#include "consent/reader_identity.h"
#include "consent/referral_record.h"

ConsentMode::ConsentMode() { ResetConsentSettings(); }

int ConsentMode::Run(const char* commandLine) {
    if (!LoadConsentSettings(commandLine)) return 1;
    ShowConsentDialog();
    RecordConsent();
    return 1;
}

void RecordConsent() {
    if (ConsentSettings.ConsentGiven != 0) EnsureReaderId();
    WriteReferralRecord();
}
