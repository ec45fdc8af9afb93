#include "console/menu.h"

#include <string>

#include "console/display.h"
#include "console/texts.h"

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

int32_t menu_select(console& io) {
  int32_t choice = 0;
  return io.ask(menu_text(), {&choice}) ? choice : 0;
}
