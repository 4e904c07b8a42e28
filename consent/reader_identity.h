#pragma once

// Makes sure the user data key holds a valid "ReaderID": keeps a valid one as stored,
// else adopts the reader software's "UserID", else stores a new identifier. Failures
// are silent. Always returns 1.
int EnsureReaderId();
