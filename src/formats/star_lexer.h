// Splits STAR text into tokens. Internal to the reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "formats/star_syntax.h"

namespace star {

enum class TokenKind {
  DataHeading,  // data_NAME
  SaveHeading,  // save_NAME
  SaveEnd,      // save_
  LoopStart,    // loop_
  LoopStop,     // stop_
  Global,       // global_ (not used by NMR-STAR)
  Tag,          // _name
  Value,        // bare word, quoted string or text field
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;  // the name of a heading, the tag, or the value (into the source)
  int line = 0;
  bool null = false;       // a bare "." or "?"
  std::size_t offset = 0;  // where the token starts
};

class Lexer {
 public:
  Lexer(std::string_view text, const std::string &file) : text_(text), file_(file) {}
  // Starts at a token already found once, on its line.
  Lexer(std::string_view text, const std::string &file, std::size_t pos, int line)
      : text_(text), file_(file), pos_(pos), line_(line) {}

  Token next();
  // The next token without taking it.
  const Token &peek();

 private:
  Token scan();
  void skip_blanks_and_comments();
  Token text_field();
  Token quoted();
  Token bare_word();

  std::string_view text_;
  const std::string &file_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::optional<Token> peeked_;
};

// The value token that starts at offset, read again from the source.
Value value_at(const Source &source, std::uint32_t offset);

}  // namespace star
