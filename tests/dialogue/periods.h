// The periods of use that the sessions of the 3.0 and 2.0 programs are written with. The
// 1.0 program, whose class is a text, has its own.
#ifndef TESTS_DIALOGUE_PERIODS_H_
#define TESTS_DIALOGUE_PERIODS_H_

#include "screen.h"

namespace dialogue {

inline const rec zhang{1, "3", "张三", 8, 30, 10, 15};
inline const rec li{2, "4", "李四", 9, 50, 11, 5};
inline const rec wang{3, "3", "王五", 8, 5, 9, 0};
inline const rec zhao{1, "5", "赵六", 0, 0, 23, 59};  // the same number as zhang

// All of class 3, so that the look-up of class 3 shows the whole list in its order.
inline const rec a1{1, "3", "甲", 1, 0, 2, 0};
inline const rec a2{2, "3", "乙", 3, 0, 4, 0};
inline const rec a3{3, "3", "丙", 5, 0, 6, 0};
inline const rec a4{4, "3", "丁", 7, 0, 8, 0};

}  // namespace dialogue

#endif  // TESTS_DIALOGUE_PERIODS_H_
