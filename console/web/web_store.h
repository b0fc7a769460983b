// The page's store for a call that cannot wait (console/web/storage.cpp).
//
// A module waits for one thing at a time: while the game waits for a key
// or a second, a call into the same module (the page's stats view) must
// run to its end without waiting, and a Web Lock cannot be had without
// waiting. Such a call's holds are the page's to take before it: the store
// the call is to hold is named, with what the page got for it.
#pragma once

struct Console_Store;

// The build's store, but that a hold of lcName answers with liHeld, what
// the page got for it (as its Web Lock answers: 1 held, 0 held by someone
// else, -1 refused), and one of any other store as held by someone else;
// letting go is the page's, after the call. Valid until the next call.
const Console_Store& Web_Store_Held_By_Page(const char* lcName, int liHeld);
