#pragma once
// A strict check of JSON text (RFC 8259) for the tests of --info --json: the grammar to the
// letter, strings of valid UTF-8 without raw control characters, \u escapes without lone
// surrogates, no NaN or Infinity, no key twice in an object, nothing after the value but
// white space.

#include <cstddef>
#include <set>
#include <string>

namespace segyconv_test {

class StrictJson {
public:
  // Empty when `text` is one valid JSON value, else what is wrong and where.
  static std::string Check(const std::string& text) {
    StrictJson p(text);
    p.Space();
    if (!p.Value()) {
      return p.error_;
    }
    p.Space();
    if (p.at_ != text.size()) {
      p.Fail("text after the value");
    }
    return p.error_;
  }

private:
  explicit StrictJson(const std::string& text) : s_(text) {}

  bool Fail(const std::string& what) {
    if (error_.empty()) {
      error_ = what + " at byte " + std::to_string(at_);
    }
    return false;
  }
  [[nodiscard]] int Peek() const {
    return at_ < s_.size() ? static_cast<unsigned char>(s_[at_]) : -1;
  }
  void Space() {
    while (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r') {
      ++at_;
    }
  }
  bool Literal(const char* word) {
    for (const char* c = word; *c != '\0'; ++c, ++at_) {
      if (Peek() != *c) {
        return Fail(std::string("not ") + word);
      }
    }
    return true;
  }

  bool Value() {
    switch (Peek()) {
    case '{':
      return Object();
    case '[':
      return Array();
    case '"': {
      std::string ignored;
      return String(ignored);
    }
    case 't':
      return Literal("true");
    case 'f':
      return Literal("false");
    case 'n':
      return Literal("null");
    default:
      return Number();
    }
  }

  bool Object() {
    ++at_;
    Space();
    std::set<std::string> keys;
    if (Peek() == '}') {
      return ++at_, true;
    }
    for (;;) {
      std::string key;
      if (Peek() != '"' || !String(key)) {
        return Fail("an object key must be a string");
      }
      if (!keys.insert(key).second) {
        return Fail("key \"" + key + "\" twice");
      }
      Space();
      if (Peek() != ':') {
        return Fail("':' missing");
      }
      ++at_;
      Space();
      if (!Value()) {
        return false;
      }
      Space();
      if (Peek() == '}') {
        return ++at_, true;
      }
      if (Peek() != ',') {
        return Fail("',' or '}' missing");
      }
      ++at_;
      Space();
    }
  }

  bool Array() {
    ++at_;
    Space();
    if (Peek() == ']') {
      return ++at_, true;
    }
    for (;;) {
      if (!Value()) {
        return false;
      }
      Space();
      if (Peek() == ']') {
        return ++at_, true;
      }
      if (Peek() != ',') {
        return Fail("',' or ']' missing");
      }
      ++at_;
      Space();
    }
  }

  bool Digits() {
    if (Peek() < '0' || Peek() > '9') {
      return Fail("a digit missing");
    }
    while (Peek() >= '0' && Peek() <= '9') {
      ++at_;
    }
    return true;
  }

  bool Number() {
    if (Peek() == '-') {
      ++at_;
    }
    if (Peek() == '0') {
      ++at_;
    } else if (!Digits()) {
      return false;
    }
    if (Peek() == '.') {
      ++at_;
      if (!Digits()) {
        return false;
      }
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') {
        ++at_;
      }
      if (!Digits()) {
        return false;
      }
    }
    return true;
  }

  int Hex4() {
    int value = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      const int c = Peek();
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) {
        return -1;
      }
      value = value * 16 + digit;
    }
    return value;
  }

  // One UTF-8 sequence, its bytes appended to `out`.
  bool Utf8(std::string& out) {
    const int lead = Peek();
    int length = 0;
    unsigned point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, point = static_cast<unsigned>(lead) & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, point = static_cast<unsigned>(lead) & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, point = static_cast<unsigned>(lead) & 0x07u;
    } else {
      return Fail("a byte that starts no UTF-8 sequence");
    }
    out += s_[at_++];
    for (int i = 1; i < length; ++i) {
      if ((Peek() & 0xC0) != 0x80) {
        return Fail("a UTF-8 sequence cut short");
      }
      point = (point << 6) | (static_cast<unsigned>(Peek()) & 0x3Fu);
      out += s_[at_++];
    }
    if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) ||
        (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
      return Fail("an overlong or invalid UTF-8 sequence");
    }
    return true;
  }

  bool String(std::string& out) {
    ++at_;
    for (;;) {
      const int c = Peek();
      if (c < 0) {
        return Fail("a string without its end");
      }
      if (c == '"') {
        return ++at_, true;
      }
      if (c < 0x20) {
        return Fail("a raw control character in a string");
      }
      if (c >= 0x80) {
        if (!Utf8(out)) {
          return false;
        }
        continue;
      }
      ++at_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      const int e = Peek();
      ++at_;
      if (e == 'u') {
        const int unit = Hex4();
        if (unit < 0) {
          return Fail("a \\u escape without four hex digits");
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
          return Fail("a lone low surrogate");
        }
        int low = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          if (Peek() == '\\' && at_ + 1 < s_.size() && s_[at_ + 1] == 'u') {
            at_ += 2;
            low = Hex4();
          }
          if (low < 0xDC00 || low > 0xDFFF) {
            return Fail("a lone high surrogate");
          }
        }
        out += "\\u" + std::to_string(unit) + "," + std::to_string(low);
      } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' ||
                 e == 'r' || e == 't') {
        out += static_cast<char>(e);
      } else {
        return Fail("an unknown escape");
      }
    }
  }

  const std::string& s_;
  std::size_t at_ = 0;
  std::string error_;
};

} // namespace segyconv_test
