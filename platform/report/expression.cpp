// Parser and evaluator of report expressions (recursive descent over a token list).
#include "platform/report/expression.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "platform/core/text.h"
#include "platform/report/report_error.h"

namespace vorna::report {

// Parses a formula once into a tree of nodes and evaluates that tree against a data set's current
// record. Parser descends from sums to products to unary signs to primaries, which gives the
// operators their precedence, and lists each aggregate node as it is built. Accumulate feeds the
// listed nodes one record at a time, Eval reads their totals without changing them, and Reset
// clears them. The running state sits in the tree itself, so Evaluate can be repeated between
// Accumulate calls without counting a record twice.
enum class NodeKind { Number, Text, Field, Neg, Add, Sub, Mul, Div, Count, Sum, Avg, Min, Max };

struct Expression::Node {
  NodeKind kind;
  core::Variant literal;
  std::string field;
  std::unique_ptr<Node> a, b;
  // Aggregate state.
  std::int64_t count = 0;
  double sum = 0.0;
  core::Variant extreme;  // Unassigned until a value is seen
};

namespace {

using Node = Expression::Node;

bool IsText(const core::Variant& v) { return v.Type() == core::VarType::String; }

// Null and unassigned count as 0, and a date as its numeric DateTime value, so dates can be
// subtracted or compared.
double Num(const core::Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0.0;
  if (v.Type() == core::VarType::Date) return v.AsDateTime().Value();
  return v.AsFloat();
}

// Compares two non-null values: numbers by value, otherwise by text.
int Compare(const core::Variant& a, const core::Variant& b) {
  if (!IsText(a) && !IsText(b)) {
    const double x = Num(a), y = Num(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // One text operand makes the whole comparison textual, so 10 sorts before '9'.
  const std::string x = a.AsString(), y = b.AsString();
  return x < y ? -1 : (x > y ? 1 : 0);
}

class Parser {
 public:
  Parser(const std::string& text, std::vector<Node*>& aggregates)
      : s_(text), aggregates_(aggregates) {}

  std::unique_ptr<Node> ParseAll() {
    Skip();
    // Blank text gives a null root, which Evaluate reads as Null.
    if (pos_ >= s_.size()) return nullptr;
    auto n = ParseSum();
    Skip();
    // Anything left over is an error: in "1 2" the sum ends after 1 and the 2 is reported.
    if (pos_ < s_.size()) Fail("unexpected '" + std::string(1, s_[pos_]) + "'");
    return n;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) {
    throw EReportError("Invalid expression '" + s_ + "': " + why);
  }
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  static std::unique_ptr<Node> Make(NodeKind k, std::unique_ptr<Node> a = nullptr,
                                    std::unique_ptr<Node> b = nullptr) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
  }

  // Folds to the left as it loops, so 10-4-3 becomes (10-4)-3 = 3 and not 10-(4-3) = 9.
  std::unique_ptr<Node> ParseSum() {
    auto left = ParseProduct();
    for (;;) {
      if (Eat('+')) {
        left = Make(NodeKind::Add, std::move(left), ParseProduct());
      } else if (Eat('-')) {
        left = Make(NodeKind::Sub, std::move(left), ParseProduct());
      } else {
        return left;
      }
    }
  }
  std::unique_ptr<Node> ParseProduct() {
    auto left = ParseUnary();
    for (;;) {
      if (Eat('*')) {
        left = Make(NodeKind::Mul, std::move(left), ParseUnary());
      } else if (Eat('/')) {
        left = Make(NodeKind::Div, std::move(left), ParseUnary());
      } else {
        return left;
      }
    }
  }
  std::unique_ptr<Node> ParseUnary() {
    // Recurses so that signs can stack: 2--3 is 2-(-3) = 5. The sign binds tighter than * and /.
    if (Eat('-')) return Make(NodeKind::Neg, ParseUnary());
    if (Eat('+')) return ParseUnary();
    return ParsePrimary();
  }
  std::unique_ptr<Node> ParsePrimary() {
    Skip();
    if (pos_ >= s_.size()) Fail("unexpected end");
    const char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      auto n = ParseSum();
      if (!Eat(')')) Fail("missing ')'");
      return n;
    }
    if (c == '\'') return ParseString();
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return ParseNumber();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return ParseName();
    Fail("unexpected '" + std::string(1, c) + "'");
  }
  std::unique_ptr<Node> ParseString() {
    ++pos_;
    std::string v;
    for (;;) {
      if (pos_ >= s_.size()) Fail("unterminated string");
      if (s_[pos_] == '\'') {
        // Looks one character ahead, since only a second quote tells a quote inside the text from
        // the closing one.
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
          v += '\'';
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      v += s_[pos_++];
    }
    auto n = Make(NodeKind::Text);
    n->literal = core::Variant(std::move(v));
    return n;
  }
  std::unique_ptr<Node> ParseNumber() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() &&
           (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
      ++pos_;
    }
    const std::string digits = s_.substr(start, pos_ - start);
    std::size_t used = 0;
    double v = 0;
    try {
      v = std::stod(digits, &used);
    } catch (const std::exception&) {
      Fail("bad number '" + digits + "'");
    }
    // The scan accepts any mix of digits and dots, while stod stops at a second dot: for "1.2.3"
    // it uses 3 of 5 characters, so the number is rejected.
    if (used != digits.size()) Fail("bad number '" + digits + "'");
    auto n = Make(NodeKind::Number);
    // The range is checked before the cast, as int32 could not hold more: 2147483648 stays a
    // double, as does a number with a dot.
    if (digits.find('.') == std::string::npos && v <= 2147483647.0) {
      n->literal = core::Variant(static_cast<std::int32_t>(v));
    } else {
      n->literal = core::Variant(v);
    }
    return n;
  }
  std::unique_ptr<Node> ParseName() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) ||
                                s_[pos_] == '_' || s_[pos_] == '.')) {
      ++pos_;
    }
    std::string name = s_.substr(start, pos_ - start);
    // Aggregate names match in any letter case and before the prefix is cut, so COUNT alone is the
    // aggregate while Orders.COUNT reads a field named COUNT.
    const std::string upper = core::AnsiUpperCase(name);
    std::optional<NodeKind> agg;
    if (upper == "COUNT") agg = NodeKind::Count;
    if (upper == "SUM") agg = NodeKind::Sum;
    if (upper == "AVG") agg = NodeKind::Avg;
    if (upper == "MIN") agg = NodeKind::Min;
    if (upper == "MAX") agg = NodeKind::Max;
    const bool call = Eat('(');
    if (agg) {
      std::unique_ptr<Node> arg;
      if (call) {
        Skip();
        if (!Eat(')')) {
          arg = ParseSum();
          if (!Eat(')')) Fail("missing ')'");
        }
      }
      if (!arg && *agg != NodeKind::Count) Fail(upper + " needs an argument");
      auto n = Make(*agg, std::move(arg));
      // Added after its argument was parsed, so an inner aggregate comes first in the list and is
      // updated first: SUM(COUNT) over three records gives 1+2+3 = 6. The raw pointer stays valid
      // because the node is on the heap and only its ownership moves.
      aggregates_.push_back(n.get());
      return n;
    }
    if (call) Fail("unknown function '" + name + "'");
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    if (name.empty()) Fail("missing field name");
    auto n = Make(NodeKind::Field);
    n->field = std::move(name);
    return n;
  }

  const std::string& s_;
  std::vector<Node*>& aggregates_;
  std::size_t pos_ = 0;
};

core::Variant Eval(const Node& n, const DataSet* ds, const std::string& text) {
  switch (n.kind) {
    case NodeKind::Number:
    case NodeKind::Text:
      return n.literal;
    case NodeKind::Field:
      if (ds == nullptr) {
        throw EReportError("Expression '" + text + "' reads field '" + n.field +
                           "' without a data set");
      }
      return ds->FieldValue(n.field);
    case NodeKind::Neg:
      return core::Variant(-Num(Eval(*n.a, ds, text)));
    case NodeKind::Add: {
      const core::Variant x = Eval(*n.a, ds, text), y = Eval(*n.b, ds, text);
      // Checked first, since one text side is enough to join; otherwise the result is a double,
      // even for two integers.
      if (IsText(x) || IsText(y)) return core::Variant(x.AsString() + y.AsString());
      return core::Variant(Num(x) + Num(y));
    }
    case NodeKind::Sub:
    case NodeKind::Mul:
    case NodeKind::Div: {
      const core::Variant x = Eval(*n.a, ds, text), y = Eval(*n.b, ds, text);
      if (IsText(x) || IsText(y)) {
        throw EReportError("Expression '" + text + "': text in arithmetic");
      }
      if (n.kind == NodeKind::Sub) return core::Variant(Num(x) - Num(y));
      if (n.kind == NodeKind::Mul) return core::Variant(Num(x) * Num(y));
      if (Num(y) == 0.0) throw EReportError("Expression '" + text + "': division by zero");
      return core::Variant(Num(x) / Num(y));
    }
    case NodeKind::Count:
      return core::Variant(n.count);
    case NodeKind::Sum:
      return core::Variant(n.sum);
    case NodeKind::Avg:
      // count holds only the values that were not Null, so 10, Null, 20 averages to 15; with none
      // the result is 0 instead of a division by zero.
      return core::Variant(n.count == 0 ? 0.0 : n.sum / static_cast<double>(n.count));
    case NodeKind::Min:
    case NodeKind::Max:
      return n.extreme.IsEmpty() ? core::Variant::Null() : n.extreme;
  }
  return core::Variant::Null();
}

}  // namespace

Expression::Expression() = default;

Expression::Expression(const std::string& text) : text_(text) {
  Parser p(text_, aggregates_);
  root_ = p.ParseAll();
}

// Defined here because Node is complete only in this file. Moving hands over the tree without
// relocating its nodes, so the aggregate pointers stay good.
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

bool Expression::HasAggregates() const { return !aggregates_.empty(); }

void Expression::Accumulate(const DataSet* ds) {
  for (Node* n : aggregates_) {
    if (n->kind == NodeKind::Count) {
      // COUNT(x) skips records where x is Null; COUNT alone counts every record.
      if (n->a && Eval(*n->a, ds, text_).IsNull()) continue;
      ++n->count;
      continue;
    }
    // The argument is never a null pointer here: the parser accepts only COUNT without one.
    const core::Variant v = Eval(*n->a, ds, text_);
    if (v.IsNull() || v.IsEmpty()) continue;
    if (n->kind == NodeKind::Min || n->kind == NodeKind::Max) {
      // The first value is taken as it is, so the extreme keeps its own type and needs no starting
      // number.
      if (n->extreme.IsEmpty()) {
        n->extreme = v;
      } else {
        const int c = Compare(v, n->extreme);
        if ((n->kind == NodeKind::Min && c < 0) || (n->kind == NodeKind::Max && c > 0)) {
          n->extreme = v;
        }
      }
      continue;
    }
    if (IsText(v)) throw EReportError("Expression '" + text_ + "': text in arithmetic");
    ++n->count;
    n->sum += Num(v);
  }
}

void Expression::Reset() {
  for (Node* n : aggregates_) {
    n->count = 0;
    n->sum = 0.0;
    // Back to Unassigned, so the next value seen starts a new MIN or MAX.
    n->extreme = core::Variant();
  }
}

core::Variant Expression::Evaluate(const DataSet* ds) const {
  if (!root_) return core::Variant::Null();
  return Eval(*root_, ds, text_);
}

}  // namespace vorna::report
