// The model file (lib/zep/zep.model): text, one item per line.
//
//   # provenance lines: training set, date, cross-validated figures, command
//   zep-prob-model 1
//   clip 4
//   kinds one-hot                     (or "propensity")
//   scale 0.3 1.8 1.4 1.8 3 0.5       (HA CA CO CB N H, ppm)
//   center A 4.310 52.500 ...         (22 lines, one per kind in code order)
//   propensity A 0.120 -0.300         (22 lines, with "kinds propensity" only)
//   weights 4 83                      (nuclei, inputs; then the bias row and
//   bias 0.1 -0.2 0.1                  one row per input, named, H B C)
//   HA-3 0.01 ...
//   weights 6 111 ...
//   end
//
// The file carries its own centers, so swapping the zep.* tables does not
// move the model's inputs. Every row name is checked against the layout that
// this program computes: a file of another layout is refused, not misread.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/message_text.h"
#include "model/model.h"

namespace model {

namespace {

constexpr const char *MAGIC = "zep-prob-model";
constexpr int VERSION = 1;

// Joins pieces of a message. (Appending, rather than a literal + a
// temporary string, which GCC 12 at -O3 misreads as an overlapping copy.)
template <class... Parts>
std::string text(const Parts &...parts) {
  std::string out;
  (out += ... += parts);
  return out;
}

// Input text in a message: the family's escaping, at most 40 bytes.
std::string escaped(const std::string &text) { return io::excerpt(text, 40); }

class Reader {
 public:
  Reader(std::FILE *in, const char *path, std::string &error) : in_(in), path_(path), error_(error) {}

  // The next line's tokens; false at the end of the file, and also, with
  // the problem set and stopped() true, past the largest model file.
  bool next() {
    std::string line;
    int c;
    bool any = false;
    while ((c = std::getc(in_)) != EOF) {
      if (++bytes_ > MAX_MODEL_BYTES) {
        number_++;
        stopped_ = true;
        return fail("the file is larger than a model file may be (" + std::to_string(MAX_MODEL_BYTES) + " bytes)");
      }
      any = true;
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
    if (!any) return false;
    number_++;
    tokens_.clear();
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
      std::size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) i++;
      if (i > start) tokens_.push_back(line.substr(start, i - start));
    }
    comment_ = line.rfind("# ", 0) == 0 || line == "#" ? line.substr(line.size() > 1 ? 2 : 1) : std::string();
    isComment_ = !line.empty() && line[0] == '#';
    return true;
  }

  bool fail(const std::string &problem) {
    // An empty file has no line 0: its problem is on line 1.
    error_ = text(io::shown(path_), ":", std::to_string(number_ > 0 ? number_ : 1), ": ", problem);
    return false;
  }

  // The next line, which must exist; `what` names what was expected.
  bool expect_line(const char *what) {
    if (next()) return true;
    return stopped_ ? false : fail(text("the file ends where ", what, " should follow"));
  }

  // The current line: `label` (one or two words), then exactly `count`
  // finite numbers.
  bool numbers(const std::string &label, int count, double *out) {
    std::size_t words = label.find(' ') == std::string::npos ? 1 : 2;
    std::string head = tokens_.empty() ? std::string() : tokens_[0];
    if (words == 2 && tokens_.size() > 1) head += " " + tokens_[1];
    if (head != label) return fail(text("expected \"", label, "\", found \"", escaped(head), "\""));
    if (tokens_.size() != count + words)
      return fail(text("\"", label, "\" needs ", std::to_string(count), " numbers, found ",
                       std::to_string(tokens_.size() - words)));
    for (int i = 0; i < count; i++) {
      const std::string &t = tokens_[i + words];
      char *end = nullptr;
      double v = std::strtod(t.c_str(), &end);
      // The whole token, a zero byte in it included, must be the number.
      if (end == t.c_str() || end != t.c_str() + t.size()) return fail(text("\"", escaped(t), "\" is not a number"));
      if (!std::isfinite(v)) return fail(text("\"", escaped(t), "\" is not a finite number"));
      static_assert(MAX_MODEL_NUMBER == 1e6, "the message names the bound");
      if (std::fabs(v) > MAX_MODEL_NUMBER)
        return fail(text("\"", escaped(t), "\" is out of range (a model's numbers lie between -1e6 and 1e6)"));
      out[i] = v;
    }
    return true;
  }

  std::string first() const { return tokens_.empty() ? std::string() : tokens_[0]; }
  const std::vector<std::string> &tokens() const { return tokens_; }
  bool is_comment() const { return isComment_; }
  bool stopped() const { return stopped_; }
  const std::string &comment() const { return comment_; }

 private:
  std::FILE *in_;
  const char *path_;
  std::string &error_;
  int number_ = 0;
  long bytes_ = 0;
  bool stopped_ = false;
  std::vector<std::string> tokens_;
  std::string comment_;
  bool isComment_ = false;
};

bool read_weights(Reader &r, Model &m, WeightSet &set, int nuclei) {
  if (!r.expect_line("\"weights\"")) return false;
  std::vector<std::string> names = input_names(nuclei, m.kinds);
  double head[2];
  if (!r.numbers("weights", 2, head)) return false;
  if (head[0] != nuclei || head[1] != static_cast<double>(names.size()))
    return r.fail(text("expected \"weights ", std::to_string(nuclei), " ", std::to_string(names.size()),
                       "\": a layout this program does not know"));
  set.nuclei = nuclei;
  set.weights.assign((names.size() + 1) * NUM_STATES, 0.0);
  names.insert(names.begin(), "bias");
  for (std::size_t f = 0; f < names.size(); f++) {
    if (!r.expect_line(text("\"", names[f], "\"").c_str())) return false;
    if (!r.numbers(names[f], NUM_STATES, &set.weights[f * NUM_STATES])) return false;
  }
  return true;
}

}  // namespace

bool read_model(std::FILE *in, const char *path, Model &m, std::string &error) {
  m = Model();
  Reader r(in, path, error);
  if (!r.next()) return r.stopped() ? false : r.fail("the file is empty");
  while (r.is_comment()) {
    m.provenance.push_back(r.comment());
    if (!r.expect_line("\"zep-prob-model\"")) return false;
  }
  const auto &t = r.tokens();
  if (t.size() != 2 || t[0] != MAGIC) return r.fail("not a zep-prob model file (no \"zep-prob-model 1\" line)");
  if (t[1] != std::to_string(VERSION))
    return r.fail(text("model file version \"", escaped(t[1]), "\" is not one this program knows (1)"));

  if (!r.expect_line("\"clip\"") || !r.numbers("clip", 1, &m.clip)) return false;
  if (!(m.clip > 0.0)) return r.fail("the clip must be positive");

  if (!r.expect_line("\"kinds\"")) return false;
  if (r.tokens().size() == 2 && r.tokens()[0] == "kinds" && r.tokens()[1] == "one-hot")
    m.kinds = KINDS_ONE_HOT;
  else if (r.tokens().size() == 2 && r.tokens()[0] == "kinds" && r.tokens()[1] == "propensity")
    m.kinds = KINDS_PROPENSITY;
  else
    return r.fail("expected \"kinds one-hot\" or \"kinds propensity\"");

  if (!r.expect_line("\"scale\"") || !r.numbers("scale", NUM_NUCLEI, m.scale)) return false;
  for (double s : m.scale)
    if (!(s > 0.0)) return r.fail("every scale must be positive");

  for (int k = 0; k < NUM_KINDS; k++) {
    std::string label = std::string("center ") + KIND_LETTERS[k];
    if (!r.expect_line(text("\"", label, "\"").c_str()) || !r.numbers(label, NUM_NUCLEI, m.center[k])) return false;
  }
  if (m.kinds == KINDS_PROPENSITY) {
    for (int k = 0; k < NUM_KINDS; k++) {
      std::string label = std::string("propensity ") + KIND_LETTERS[k];
      if (!r.expect_line(text("\"", label, "\"").c_str()) || !r.numbers(label, 2, m.propensity[k])) return false;
    }
  }
  if (!read_weights(r, m, m.four, 4) || !read_weights(r, m, m.six, 6)) return false;
  if (!r.expect_line("\"end\"")) return false;
  if (r.tokens().size() != 1 || r.first() != "end")
    return r.fail(text("expected \"end\", found \"", escaped(r.first()), "\""));
  if (r.next()) return r.fail("text after the \"end\" line");
  return !r.stopped();
}

void write_model(std::FILE *out, const Model &m) {
  for (const std::string &line : m.provenance) {
    if (line.empty())
      std::fprintf(out, "#\n");
    else
      std::fprintf(out, "# %s\n", line.c_str());
  }
  std::fprintf(out, "%s %d\n", MAGIC, VERSION);
  std::fprintf(out, "clip %g\n", m.clip);
  std::fprintf(out, "kinds %s\n", m.kinds == KINDS_ONE_HOT ? "one-hot" : "propensity");
  std::fprintf(out, "scale");
  for (double s : m.scale) std::fprintf(out, " %g", s);
  std::fprintf(out, "\n");
  for (int k = 0; k < NUM_KINDS; k++) {
    std::fprintf(out, "center %c", KIND_LETTERS[k]);
    for (double c : m.center[k]) std::fprintf(out, " %.3f", c);
    std::fprintf(out, "\n");
  }
  if (m.kinds == KINDS_PROPENSITY)
    for (int k = 0; k < NUM_KINDS; k++)
      std::fprintf(out, "propensity %c %.4f %.4f\n", KIND_LETTERS[k], m.propensity[k][0], m.propensity[k][1]);
  for (const WeightSet *set : {&m.four, &m.six}) {
    std::vector<std::string> names = input_names(set->nuclei, m.kinds);
    std::fprintf(out, "weights %d %zu\n", set->nuclei, names.size());
    names.insert(names.begin(), "bias");
    for (std::size_t f = 0; f < names.size(); f++) {
      std::fprintf(out, "%s", names[f].c_str());
      for (int s = 0; s < NUM_STATES; s++) std::fprintf(out, " %.6f", set->weights[f * NUM_STATES + s]);
      std::fprintf(out, "\n");
    }
  }
  std::fprintf(out, "end\n");
}

}  // namespace model
