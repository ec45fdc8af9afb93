// The menu as it shows on the console, and the choice read after it.
#include "console/menu.h"

#include <string>
#include <string_view>

#include "console/texts.h"

namespace {

// The twelve lines of the menu.
std::string_view menu_text() {
  static const std::string text = [] {
    std::string lines;
    for (std::string_view line :
         {texts::kMenuFrameTop, texts::kMenuEntry, texts::kMenuSettle, texts::kMenuByNo,
          texts::kMenuByClass, texts::kMenuByName, texts::kMenuModify, texts::kMenuAdd,
          texts::kMenuDelete, texts::kMenuShowAll, texts::kMenuLeave, texts::kMenuFrameBottom}) {
      lines.append(line);
    }
    return lines;
  }();
  return text;
}

}  // namespace

int32_t menu_select(console& io) {
  int32_t choice = 0;
  return io.ask(menu_text(), choice) ? choice : 0;
}
