#pragma once

// Records the book of ConsentSettings below the referrals key (author values, first-run
// time stamp, the reader's answer) and the answer as "LastReaderTrack", which a silent run,
// where nobody answered, leaves as it was. Without a book id
// nothing is written. Failures are silent. Always returns 1.
int WriteReferralRecord();
