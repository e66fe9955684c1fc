// Builds the syntax tree from tokens and rejects what NMR-STAR cannot hold:
// text before the first data_ block, a tag without a value, a value without a
// tag, nested or unclosed save frames. A nested loop, or a loop whose values
// do not fill whole rows, is kept with its fault and without rows, and
// reading goes on after it: only a reader that needs its frame fails.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "formats/star_lexer.h"
#include "formats/star_syntax.h"

namespace star {
namespace {

std::string describe(const Token &t) {
  switch (t.kind) {
    case TokenKind::DataHeading:
      return "data_" + excerpt(t.text);
    case TokenKind::SaveHeading:
      return "save_" + excerpt(t.text);
    case TokenKind::SaveEnd:
      return "save_";
    case TokenKind::LoopStart:
      return "loop_";
    case TokenKind::LoopStop:
      return "stop_";
    case TokenKind::Global:
      return "global_";
    case TokenKind::Tag:
      return excerpt(t.text);
    case TokenKind::Value: {
      // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict)
      // about a literal joined to a temporary string.
      std::string quoted = "'";
      quoted += excerpt(t.text);
      quoted += '\'';
      return quoted;
    }
    case TokenKind::End:
      return "the end of the file";
  }
  return "?";
}

class Parser {
 public:
  Parser(std::shared_ptr<const Source> source, const std::string &file)
      : source_(std::move(source)), lexer_(source_->text, file), file_(file) {}

  Document run() {
    Document doc;
    doc.file = file_;
    doc.source = source_;
    const Token &first = lexer_.peek();
    if (first.kind == TokenKind::End) throw Error(file_, first.line, "not a STAR file: it holds no data_ block");
    if (first.kind == TokenKind::DataHeading) {
      doc.blocks.push_back(Block{std::string(first.text), first.line, Frame{}, {}});
      lexer_.next();
    } else if (first.kind == TokenKind::Tag || first.kind == TokenKind::LoopStart ||
               first.kind == TokenKind::SaveHeading) {
      // Some programs export bare loops (a lone _Atom_chem_shift loop):
      // they are read as the one block of the file.
      const std::string name = implicit_block_name();
      doc.notes.push_back(file_ + ":" + std::to_string(first.line) + ": no data_ block heading before " +
                          describe(first) + "; read as if the file began with data_" + name);
      doc.blocks.push_back(Block{name, first.line, Frame{}, {}});
    } else {
      throw Error(file_, first.line, "not a STAR file: expected a data_ block heading, found " + describe(first));
    }
    Block *block = &doc.blocks.back();
    Frame *frame = nullptr;  // the open save frame

    for (;;) {
      Token t = lexer_.next();
      switch (t.kind) {
        case TokenKind::End:
          if (frame) throw unclosed(*frame, "the end of the file");
          return doc;
        case TokenKind::DataHeading:
          if (frame) throw unclosed(*frame, "data_" + excerpt(t.text));
          doc.blocks.push_back(Block{std::string(t.text), t.line, Frame{}, {}});
          block = &doc.blocks.back();
          break;
        case TokenKind::SaveHeading:
          if (frame) throw unclosed(*frame, "save_" + excerpt(t.text) + " (frames do not nest)");
          block->frames.push_back(Frame{std::string(t.text), t.line, {}, {}});
          frame = &block->frames.back();
          break;
        case TokenKind::SaveEnd:
          if (!frame) throw Error(file_, t.line, "save_ closes no open save frame");
          frame = nullptr;
          break;
        case TokenKind::Tag: {
          Token v = lexer_.next();
          if (v.kind != TokenKind::Value)
            throw Error(file_, t.line, "tag " + excerpt(t.text) + " has no value (found " + describe(v) + ")");
          (frame ? *frame : block->top).items.push_back(Item{std::string(t.text), Value{v.text, v.line, v.null}});
          break;
        }
        case TokenKind::LoopStart:
          (frame ? *frame : block->top).loops.push_back(loop(t.line));
          break;
        case TokenKind::LoopStop:
          throw Error(file_, t.line, "stop_ without a loop_ to end");
        case TokenKind::Global:
          throw Error(file_, t.line, "global_ blocks are not part of NMR-STAR");
        case TokenKind::Value:
          throw Error(file_, t.line, "value " + describe(t) + " has no tag");
      }
    }
  }

 private:
  // The file's name without folders and extension, which is what a block
  // heading usually says.
  std::string implicit_block_name() const {
    std::string name = file_.substr(file_.find_last_of('/') + 1);
    if (const std::size_t dot = name.find('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    std::string clean;
    for (char c : name)
      if (static_cast<unsigned char>(c) > ' ' && c != '<' && c != '>') clean += c;
    return clean.empty() ? "entry" : clean;
  }

  Error unclosed(const Frame &frame, const std::string &found) {
    return Error(file_, frame.line,
                 "save frame save_" + excerpt(frame.name) + " is not closed by save_ before " + found);
  }

  // The loop_ keyword has been taken. A loop ends at stop_ or, as STAR
  // allows, at the next token that is not a value.
  Loop loop(int line) {
    Loop result;
    result.line = line;
    result.source = source_;
    while (lexer_.peek().kind == TokenKind::Tag) result.tags.emplace_back(lexer_.next().text);
    if (result.tags.empty())
      throw Error(file_, line, "loop_ is not followed by tags (found " + describe(lexer_.peek()) + ")");
    if (lexer_.peek().kind == TokenKind::LoopStart) return nested(std::move(result));
    // Counted first so the cells are allocated once: growing a vector
    // by doubling would hold three times its size at the last copy.
    std::size_t count = 0;
    for (Lexer probe = lexer_; probe.peek().kind == TokenKind::Value; probe.next()) ++count;
    if (count % result.tags.size() != 0) {
      for (std::size_t i = 0; i < count; ++i) lexer_.next();
      const Token &end = lexer_.peek();
      result.fault = std::make_shared<const Error>(
          file_, line,
          "loop of " + excerpt(result.tags.front()) + " has " + std::to_string(result.tags.size()) + " tags but " +
              std::to_string(count) + " values, which is not a whole number of rows (loop ends at line " +
              std::to_string(end.line) + ")");
      if (end.kind == TokenKind::LoopStop) lexer_.next();
      return result;
    }
    auto cells = std::make_shared<std::vector<std::uint32_t>>();
    cells->reserve(count);
    for (std::size_t i = 0; i < count; ++i) cells->push_back(static_cast<std::uint32_t>(lexer_.next().offset));
    result.cells = std::move(cells);
    if (lexer_.peek().kind == TokenKind::LoopStop) lexer_.next();
    return result;
  }

  // A loop nested in the one whose tags have been taken: the inner loops'
  // tags, then values and stop_ in any order (each stop_ closes one run of
  // inner rows) up to the first token that is neither. Kept as a fault.
  Loop nested(Loop outer) {
    const int inner = lexer_.peek().line;
    while (lexer_.peek().kind == TokenKind::LoopStart) {
      lexer_.next();
      while (lexer_.peek().kind == TokenKind::Tag) lexer_.next();
    }
    while (lexer_.peek().kind == TokenKind::Value || lexer_.peek().kind == TokenKind::LoopStop) lexer_.next();
    outer.fault =
        std::make_shared<const Error>(file_, outer.line,
                                      "loop of " + excerpt(outer.tags.front()) + " holds a nested loop_ (line " +
                                          std::to_string(inner) + "), which is not read");
    return outer;
  }

  std::shared_ptr<const Source> source_;
  Lexer lexer_;
  const std::string &file_;
};

}  // namespace

Document parse(std::shared_ptr<Source> source, const std::string &file) {
  if (source->text.size() > Source::max_size)
    throw Error(file, 0, "cannot read: the input is larger than 512 MiB (the largest BMRB entries are tens of MB)");
  // STAR is text: a NUL byte means a binary file (or /dev/zero), never an entry.
  if (const std::size_t nul = source->text.find('\0'); nul != std::string::npos)
    throw Error(file, 1 + static_cast<int>(std::count(source->text.begin(), source->text.begin() + nul, '\n')),
                "not a STAR file: it holds a NUL byte");
  source->prepare();
  return Parser(std::move(source), file).run();
}

Document parse(std::string_view text, const std::string &file) {
  auto source = std::make_shared<Source>();
  source->text.assign(text);
  return parse(std::move(source), file);
}

}  // namespace star
