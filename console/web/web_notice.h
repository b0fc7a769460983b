// The page's notices (console/notice.h), for the parts of the web backend
// beside the platform: its store tells its faults this way, in --stats
// too, where no game has attached the platform.
#pragma once

struct Console_Notice;

// Hands notice to the page (Module.rumpoHost.notice), its text in UTF-8;
// nothing when the page took no notices for this instance.
void Web_Page_Notice(const Console_Notice& notice);
