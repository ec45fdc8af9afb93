// labgen: deterministic test data for the benchmarks.
//
//   labgen file N SEED       a 1.0 record file of N records ("student.txt"): every record on
//                            one line, fields and records separated by one space, then "\n"
//   labgen dialogue N SEED   the answers of a 3.0 entry of N records: choice 1, the seven
//                            answers and the go-on answer of each record, then 9 and 0
//   labgen number N SEED     the student number of the middle record, for a look-up
//
// The same N and SEED give the same records in every form and on every machine: the
// generator uses its own random number generator and its own range reduction.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Common characters of names, as GBK byte pairs (all from the first level of GB2312).
constexpr unsigned char kNameChars[][2] = {
    {0xCD, 0xF5},  // 王
    {0xC0, 0xEE},  // 李
    {0xD5, 0xC5},  // 张
    {0xC1, 0xF5},  // 刘
    {0xB3, 0xC2},  // 陈
    {0xD1, 0xEE},  // 杨
    {0xBB, 0xC6},  // 黄
    {0xD5, 0xD4},  // 赵
    {0xCE, 0xE2},  // 吴
    {0xD6, 0xDC},  // 周
    {0xD0, 0xEC},  // 徐
    {0xCB, 0xEF},  // 孙
    {0xC2, 0xED},  // 马
    {0xD6, 0xEC},  // 朱
    {0xBA, 0xFA},  // 胡
    {0xB9, 0xF9},  // 郭
    {0xBA, 0xCE},  // 何
    {0xB8, 0xDF},  // 高
    {0xC1, 0xD6},  // 林
    {0xC2, 0xDE},  // 罗
    {0xD6, 0xA3},  // 郑
    {0xC1, 0xBA},  // 梁
    {0xD0, 0xBB},  // 谢
    {0xCB, 0xCE},  // 宋
    {0xCC, 0xC6},  // 唐
    {0xD0, 0xED},  // 许
    {0xBA, 0xAB},  // 韩
    {0xB7, 0xEB},  // 冯
    {0xB5, 0xCB},  // 邓
    {0xB2, 0xDC},  // 曹
    {0xC5, 0xED},  // 彭
    {0xD4, 0xF8},  // 曾
    {0xD0, 0xA4},  // 肖
    {0xCC, 0xEF},  // 田
    {0xB6, 0xAD},  // 董
    {0xD4, 0xAC},  // 袁
    {0xC5, 0xCB},  // 潘
    {0xD3, 0xDA},  // 于
    {0xBD, 0xAF},  // 蒋
    {0xB2, 0xCC},  // 蔡
    {0xD3, 0xE0},  // 余
    {0xB6, 0xC5},  // 杜
    {0xD2, 0xB6},  // 叶
    {0xB3, 0xCC},  // 程
    {0xCB, 0xD5},  // 苏
    {0xCE, 0xBA},  // 魏
    {0xC2, 0xC0},  // 吕
    {0xB6, 0xA1},  // 丁
    {0xC8, 0xCE},  // 任
    {0xC9, 0xF2},  // 沈
    {0xD2, 0xA6},  // 姚
    {0xC2, 0xAC},  // 卢
    {0xBD, 0xAA},  // 姜
    {0xB4, 0xDE},  // 崔
    {0xD6, 0xD3},  // 钟
    {0xCC, 0xB7},  // 谭
    {0xC2, 0xBD},  // 陆
    {0xCD, 0xF4},  // 汪
    {0xB7, 0xB6},  // 范
    {0xBD, 0xF0},  // 金
    {0xCA, 0xAF},  // 石
    {0xC1, 0xCE},  // 廖
    {0xBC, 0xD6},  // 贾
    {0xCF, 0xC4},  // 夏
    {0xCE, 0xA4},  // 韦
    {0xB8, 0xB6},  // 付
    {0xB7, 0xBD},  // 方
    {0xB0, 0xD7},  // 白
    {0xD7, 0xDE},  // 邹
    {0xC3, 0xCF},  // 孟
    {0xD0, 0xDC},  // 熊
    {0xC7, 0xD8},  // 秦
    {0xC7, 0xF1},  // 邱
    {0xBD, 0xAD},  // 江
    {0xD2, 0xFC},  // 尹
    {0xD1, 0xA6},  // 薛
    {0xE3, 0xC6},  // 闫
    {0xB6, 0xCE},  // 段
    {0xC0, 0xD7},  // 雷
    {0xBA, 0xEE},  // 侯
    {0xC1, 0xFA},  // 龙
    {0xCA, 0xB7},  // 史
    {0xCC, 0xD5},  // 陶
    {0xC0, 0xE8},  // 黎
    {0xBA, 0xD8},  // 贺
    {0xB9, 0xCB},  // 顾
    {0xC3, 0xAB},  // 毛
    {0xBA, 0xC2},  // 郝
    {0xB9, 0xA8},  // 龚
    {0xC9, 0xDB},  // 邵
    {0xCD, 0xF2},  // 万
    {0xC7, 0xAE},  // 钱
    {0xD1, 0xCF},  // 严
    {0xF1, 0xFB},  // 覃
    {0xCE, 0xE4},  // 武
    {0xB4, 0xF7},  // 戴
    {0xC4, 0xAA},  // 莫
    {0xBF, 0xD7},  // 孔
    {0xCF, 0xF2},  // 向
    {0xCC, 0xC0},  // 汤
    {0xCE, 0xB0},  // 伟
    {0xB7, 0xBC},  // 芳
    {0xC4, 0xC8},  // 娜
    {0xD0, 0xE3},  // 秀
    {0xD3, 0xA2},  // 英
    {0xC3, 0xF4},  // 敏
    {0xBE, 0xB2},  // 静
    {0xC0, 0xF6},  // 丽
    {0xC7, 0xBF},  // 强
    {0xC0, 0xDA},  // 磊
    {0xBE, 0xFC},  // 军
    {0xD1, 0xF3},  // 洋
    {0xD3, 0xC2},  // 勇
    {0xD1, 0xDE},  // 艳
    {0xBD, 0xDC},  // 杰
    {0xBE, 0xEA},  // 娟
    {0xCC, 0xCE},  // 涛
    {0xC3, 0xF7},  // 明
    {0xB3, 0xAC},  // 超
    {0xCF, 0xBC},  // 霞
    {0xC6, 0xBD},  // 平
    {0xB8, 0xD5},  // 刚
    {0xB9, 0xF0},  // 桂
    {0xBB, 0xAA},  // 华
    {0xBD, 0xA8},  // 建
    {0xB9, 0xFA},  // 国
    {0xCE, 0xC4},  // 文
    {0xBB, 0xD4},  // 辉
    {0xC5, 0xF4},  // 鹏
    {0xD3, 0xEE},  // 宇
    {0xBA, 0xC6},  // 浩
    {0xC8, 0xBB},  // 然
    {0xD7, 0xD3},  // 子
    {0xD0, 0xF9},  // 轩
    {0xE8, 0xF7},  // 梓
    {0xBA, 0xAD},  // 涵
    {0xD0, 0xC0},  // 欣
    {0xE2, 0xF9},  // 怡
    {0xB3, 0xBF},  // 晨
    {0xD1, 0xF4},  // 阳
    {0xB2, 0xA9},  // 博
    {0xCB, 0xBC},  // 思
    {0xD3, 0xEA},  // 雨
    {0xBC, 0xD1},  // 佳
    {0xE7, 0xF7},  // 琪
    {0xD2, 0xBB},  // 一
    {0xC5, 0xB5},  // 诺
    {0xBF, 0xA1},  // 俊
    {0xCC, 0xEC},  // 天
    {0xD3, 0xD3},  // 佑
    {0xBC, 0xCE},  // 嘉
    {0xBB, 0xB6},  // 欢
    {0xC0, 0xD6},  // 乐
    {0xD6, 0xBE},  // 志
    {0xBA, 0xEC},  // 红
    {0xB4, 0xBA},  // 春
    {0xD1, 0xE0},  // 燕
    {0xD3, 0xF1},  // 玉
    {0xC0, 0xBC},  // 兰
    {0xBA, 0xA3},  // 海
    {0xB2, 0xA8},  // 波
};
constexpr std::uint64_t kNameCharCount = sizeof kNameChars / sizeof kNameChars[0];

// splitmix64: small, fast, and the same everywhere.
class random_source {
 public:
  explicit random_source(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number in [0, bound); the bias of the modulo is far below anything measured.
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }

 private:
  std::uint64_t state_;
};

struct record {
  std::int32_t no;
  std::int32_t class_number;  // the class of a 3.0 record
  char class_text[20];        // the class of a 1.0 record
  char name[20];              // one to nine GBK characters
  std::int32_t on_hour, on_minute, off_hour, off_minute;
};

void make_class_text(record& r, random_source& rng) {
  const int year = 2019 + static_cast<int>(rng.below(6));
  const int group = 1 + static_cast<int>(rng.below(12));
  switch (rng.below(4)) {
    case 0:  // c3
      std::snprintf(r.class_text, sizeof r.class_text, "c%d", group);
      break;
    case 1:  // 2023A1
      std::snprintf(r.class_text, sizeof r.class_text, "%dA%d", year, group);
      break;
    case 2:  // cs202307
      std::snprintf(r.class_text, sizeof r.class_text, "cs%d%02d", year, group);
      break;
    default:  // the longest a class may be: 19 bytes
      std::snprintf(r.class_text, sizeof r.class_text, "informatics%d-c%02d", year, group);
      break;
  }
  r.class_number = year * 100 + group;
}

void make_name(record& r, random_source& rng) {
  // Mostly two or three characters, as names are; every length from one to nine occurs.
  static constexpr int kLengths[20] = {1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 5, 6, 8, 9};
  int length = kLengths[rng.below(20)];
  if (length == 8 && rng.below(2) == 0) length = 7;
  std::size_t at = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char* pair = kNameChars[rng.below(static_cast<std::uint32_t>(kNameCharCount))];
    r.name[at++] = static_cast<char>(pair[0]);
    r.name[at++] = static_cast<char>(pair[1]);
  }
  r.name[at] = '\0';
}

class record_source {
 public:
  record_source(long count, std::uint64_t seed)
      : rng_(seed),
        // Numbers repeat: about eight records per student.
        numbers_(static_cast<std::uint32_t>(count / 8 + 1)) {}

  record next() {
    record r{};
    r.no = 20200001 + static_cast<std::int32_t>(rng_.below(numbers_));
    make_class_text(r, rng_);
    make_name(r, rng_);
    r.on_hour = 7 + static_cast<std::int32_t>(rng_.below(15));
    r.on_minute = static_cast<std::int32_t>(rng_.below(60));
    int off = r.on_hour * 60 + r.on_minute + 1 + static_cast<int>(rng_.below(300));
    if (off > 23 * 60 + 59) off = 23 * 60 + 59;
    r.off_hour = off / 60;
    r.off_minute = off % 60;
    return r;
  }

 private:
  random_source rng_;
  std::uint32_t numbers_;
};

class output {
 public:
  ~output() { flush(); }
  void text(std::string_view s) {
    buffer_.append(s);
    if (buffer_.size() >= (1u << 20)) flush();
  }
  void number(std::int32_t value) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    text({digits, static_cast<std::size_t>(end - digits)});
  }
  void flush() {
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) {
      std::perror("labgen");
      std::exit(1);
    }
    buffer_.clear();
  }

 private:
  std::string buffer_;
};

void write_file(long count, std::uint64_t seed) {
  record_source source(count, seed);
  output out;
  for (long i = 0; i < count; ++i) {
    const record r = source.next();
    if (i > 0) out.text(" ");
    out.number(r.no);
    out.text(" ");
    out.text(r.class_text);
    out.text(" ");
    out.text(r.name);
    out.text(" ");
    out.number(r.on_hour);
    out.text(" ");
    out.number(r.on_minute);
    out.text(" ");
    out.number(r.off_hour);
    out.text(" ");
    out.number(r.off_minute);
  }
  out.text("\n");
}

void write_dialogue(long count, std::uint64_t seed) {
  record_source source(count, seed);
  output out;
  out.text("1\n");
  for (long i = 0; i < count; ++i) {
    const record r = source.next();
    out.number(r.no);
    out.text("\n");
    out.number(r.class_number);
    out.text("\n");
    out.text(r.name);
    out.text("\n");
    out.number(r.on_hour);
    out.text(" ");
    out.number(r.on_minute);
    out.text("\n");
    out.number(r.off_hour);
    out.text(" ");
    out.number(r.off_minute);
    out.text(i + 1 < count ? "\n1\n" : "\n0\n");
  }
  out.text("9\n0\n");
}

void write_number(long count, std::uint64_t seed) {
  record_source source(count, seed);
  record r{};
  for (long i = 0; i <= count / 2; ++i) r = source.next();
  std::printf("%d\n", r.no);
}

bool parse(const char* text, auto& value) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  long count = 0;
  std::uint64_t seed = 0;
  if (argc != 4 || !parse(argv[2], count) || count < 0 || !parse(argv[3], seed)) {
    std::fprintf(stderr, "usage: labgen file|dialogue|number N SEED\n");
    return 2;
  }
  const std::string_view what = argv[1];
  if (what == "file") {
    write_file(count, seed);
  } else if (what == "dialogue") {
    if (count < 1) {
      std::fprintf(stderr, "labgen: an entry takes at least one record\n");
      return 2;
    }
    write_dialogue(count, seed);
  } else if (what == "number") {
    if (count < 1) {
      std::fprintf(stderr, "labgen: no record to look up\n");
      return 2;
    }
    write_number(count, seed);
  } else {
    std::fprintf(stderr, "usage: labgen file|dialogue|number N SEED\n");
    return 2;
  }
  if (std::fflush(stdout) != 0) {
    std::perror("labgen");
    return 1;
  }
  return 0;
}
