// STAR tokens as NMR-STAR files use them:
//  - white space separates tokens; a "#" that starts a token starts a comment
//    running to the end of the line (inside a word or a quote it is text);
//  - a ";" in the first column opens a text field that runs, over any number
//    of lines, to the next line beginning with ";";
//  - a value may be quoted with ' or "; the quote closes only where the same
//    mark is followed by white space, so 'it's' is the text it's; a quoted
//    value never spans lines;
//  - data_, save_, loop_, stop_ and global_ are reserved words, whatever
//    their case; a word starting with "_" is a tag; bare . and ? mean no value.
#include "formats/star_lexer.h"

#include <cctype>
#include <utility>

namespace star {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool starts_with_word(std::string_view word, std::string_view prefix) {
  return word.size() >= prefix.size() && same_tag(word.substr(0, prefix.size()), prefix);
}

}  // namespace

const Token &Lexer::peek() {
  if (!peeked_) peeked_ = scan();
  return *peeked_;
}

Token Lexer::next() {
  if (peeked_) {
    Token t = std::move(*peeked_);
    peeked_.reset();
    return t;
  }
  return scan();
}

void Lexer::skip_blanks_and_comments() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (is_blank(c)) {
      ++pos_;
    } else if (c == '#') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else {
      return;
    }
  }
}

Token Lexer::scan() {
  skip_blanks_and_comments();
  if (pos_ >= text_.size()) return Token{TokenKind::End, "", line_, false, pos_};
  const char c = text_[pos_];
  if (c == ';' && (pos_ == 0 || text_[pos_ - 1] == '\n')) return text_field();
  if (c == '\'' || c == '"') return quoted();
  return bare_word();
}

Token Lexer::text_field() {
  const int start = line_;
  const std::size_t close = text_.find("\n;", pos_);
  if (close == std::string_view::npos)
    throw Error(file_, start, "text field opened by ';' is not closed (no later line starts with ';')");
  // The field holds everything after the opening ';' up to the line break
  // before the closing one.
  std::string_view body = text_.substr(pos_ + 1, close - pos_ - 1);
  for (char ch : body)
    if (ch == '\n') ++line_;
  ++line_;  // the break before the closing ';'
  const std::size_t open = pos_;
  pos_ = close + 2;
  return Token{TokenKind::Value, body, start, false, open};
}

Token Lexer::quoted() {
  const char mark = text_[pos_];
  for (std::size_t i = pos_ + 1; i < text_.size(); ++i) {
    const char ch = text_[i];
    if (ch == '\n' || ch == '\r') break;
    if (ch == mark && (i + 1 == text_.size() || is_blank(text_[i + 1]))) {
      Token t{TokenKind::Value, text_.substr(pos_ + 1, i - pos_ - 1), line_, false, pos_};
      pos_ = i + 1;
      return t;
    }
  }
  std::size_t end = pos_;
  while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
  throw Error(file_, line_,
              std::string("quoted value is not closed on its line (a closing ") + mark +
                  " must be followed by white space): " + excerpt(text_.substr(pos_, end - pos_)));
}

Token Lexer::bare_word() {
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !is_blank(text_[pos_])) ++pos_;
  const std::string_view word = text_.substr(start, pos_ - start);

  if (word[0] == '_') return Token{TokenKind::Tag, word, line_, false, start};
  if (starts_with_word(word, "data_")) {
    if (word.size() == 5) throw Error(file_, line_, "data_ must be followed by the block's name");
    return Token{TokenKind::DataHeading, word.substr(5), line_, false, start};
  }
  if (starts_with_word(word, "save_")) {
    if (word.size() == 5) return Token{TokenKind::SaveEnd, "", line_, false, start};
    return Token{TokenKind::SaveHeading, word.substr(5), line_, false, start};
  }
  if (same_tag(word, "loop_")) return Token{TokenKind::LoopStart, "", line_, false, start};
  if (same_tag(word, "stop_")) return Token{TokenKind::LoopStop, "", line_, false, start};
  if (same_tag(word, "global_")) return Token{TokenKind::Global, "", line_, false, start};
  const bool null = word == "." || word == "?";
  return Token{TokenKind::Value, word, line_, null, start};
}

Value value_at(const Source &source, std::uint32_t offset) {
  // The token was read once without error, so reading it again cannot fail.
  static const std::string unnamed;
  const int line = source.line_of(offset);
  Lexer again(source.text, unnamed, offset, line);
  const Token t = again.next();
  return Value{t.text, line, t.null};
}

}  // namespace star
