#include "console/notice.h"

#include "console/platform.h"

void Console_Notify(const Console_Notice& notice) {
    if (Console().Notice != nullptr) Console().Notice(Console().user, notice);
}

void Console_Notify_Screen(int liScreen) {
    Console_Notify({NOTICE_SCREEN, liScreen, nullptr, 0, 0});
}

void Console_Notify_Screen_Text(int liScreen, const char* lcText) {
    Console_Notify({NOTICE_SCREEN, liScreen, lcText, 0, 0});
}

void Console_Notify_Rules_Page(int liPage, const char* lcText) {
    Console_Notice lNotice = {NOTICE_SCREEN, NOTICE_SCREEN_RULES, lcText, 0, 0};
    lNotice.liPage = liPage;
    Console_Notify(lNotice);
}

void Console_Notify_Text(int liKind, const char* lcText) {
    Console_Notify({liKind, 0, lcText, 0, 0});
}
