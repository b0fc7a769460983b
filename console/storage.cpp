#include "console/storage.h"

void Storage_Split_Lines(const std::string& lsText, std::vector<std::string>& lLines) {
    lLines.clear();
    size_t liStart = 0;
    while (liStart < lsText.size()) {
        size_t liEnd = lsText.find('\n', liStart);
        if (liEnd == std::string::npos) liEnd = lsText.size();
        if (liEnd > liStart) lLines.push_back(lsText.substr(liStart, liEnd - liStart));
        liStart = liEnd + 1;
    }
}
