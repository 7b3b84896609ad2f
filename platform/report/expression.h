// Expression: the small formula language of expression items and group keys.
//   literals   12, 1.5, 'text' ('' for a quote)
//   fields     NAME or DataSet.NAME (the prefix is ignored; the field is read from the data
//              set the expression is evaluated on)
//   operators  + - * / and parentheses; + joins text when either side is text
//   aggregates COUNT, COUNT(x), SUM(x), AVG(x), MIN(x), MAX(x)
// Aggregates accumulate on Accumulate() (once per printed record) and restart on Reset().
// Null counts as 0 in arithmetic and as "" in text; SUM/AVG/MIN/MAX skip Null values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/report/dataset.h"

namespace vorna::report {

class Expression {
 public:
  Expression();
  // Parses `text`. Throws EReportError "Invalid expression 'text': reason" on a syntax error
  // or an unknown function. An empty text is a valid expression whose value is Null.
  explicit Expression(const std::string& text);
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;
  ~Expression();

  const std::string& Text() const { return text_; }
  bool HasAggregates() const;

  // Adds the current record of `ds` to every aggregate (COUNT counts even without a data set).
  // Field errors as in Evaluate.
  void Accumulate(const DataSet* ds);
  // Restarts every aggregate at zero.
  void Reset();
  // Value on the current record of `ds`. Throws EReportError for an unknown field, a field
  // read without a data set, division by zero, or text in arithmetic other than +.
  core::Variant Evaluate(const DataSet* ds) const;

  struct Node;

 private:
  std::string text_;
  std::unique_ptr<Node> root_;
  std::vector<Node*> aggregates_;
};

}  // namespace vorna::report
