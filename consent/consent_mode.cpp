#include "consent/consent_mode.h"

#include "registry/session_lock.h"
#include "consent/consent_dialog.h"
#include "consent/consent_settings.h"
#include "consent/reader_identity.h"
#include "consent/referral_record.h"
#include "settings/silent_option.h"

namespace {

constexpr char kConsentRecordLockName[] = "webbook-autorun-consent-record";

}  // namespace

ConsentMode::ConsentMode() { ResetConsentSettings(); }

int ConsentMode::Run(const char* commandLine) {
    if (!LoadConsentSettings(commandLine)) return 1;
    if (ConsentSettings.Silent) {
        // Nobody consented: the answer stays the reset one, a refusal.
        ReportSilentRun("the reader's consent is recorded as refused for this book only");
    } else {
        ShowConsentDialog();
    }
    RecordConsent();
    return 1;
}

void RecordConsent() {
    // Another run, of this book or another, may be between reading the identifier or the
    // first time stamp and writing its own: whoever reads first also writes first.
    const SessionLock lock(kConsentRecordLockName);
    if (ConsentSettings.ConsentGiven != 0) EnsureReaderId();
    WriteReferralRecord();
}
