#pragma once
// The picture rule of the source tree: every display picture written in the code shows a figure as
// a Norwegian reads it, unless it is one of the few pictures a window's or a report's design names
// in another form (the list in pictures.cpp, each with its file).
//   - an amount or quantity: decimal comma, '.' grouping ("12.650,00"), never "12,650.00";
//   - a number that names something (a customer, an assignment, an activity, a year …): no grouping;
//   - a date: the short date "29.12.2026", never "29/12/2026".
// Judged by what the picture shows (rv::format), so that every spelling of a picture counts alike.

#include <string>
#include <utility>
#include <vector>

namespace rvlayers {

struct Violation;

// The violations of the string literals (line, text) of the file at `path`, whose lines are `lines`
// (the line of a literal tells what field it shows).
std::vector<Violation> checkPictures(const std::string& path, const std::vector<std::pair<int, std::string>>& literals,
                                     const std::vector<std::string>& lines);

}  // namespace rvlayers
