// Speed of the value types that every record and window goes through.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/decimal.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"

namespace {

// The operands are parsed before the loop, so only multiplication and store are timed. The exact
// product, 8626.875, has three decimals, one more than amount is declared with.
void BM_DecimalMultiplyAndStore(benchmark::State& state) {
    rv::Decimal<7, 2> hours = rv::Dec::parse("7.50").value();
    rv::Decimal<9, 2> rate = rv::Dec::parse("1150.25").value();
    rv::Decimal<11, 2> amount;
    for (auto _ : state) {
        amount = hours * rate;
        benchmark::DoNotOptimize(amount);
    }
}
BENCHMARK(BM_DecimalMultiplyAndStore);

void BM_CollateNames(benchmark::State& state) {
    const std::vector<std::string> names = {"Østby Regnskap AS", "Andersen & Sønn", "Ålesund Revisjon", "Bergé Consult",
                                            "Øvre Eiker kommune"};
    size_t i = 0;
    for (auto _ : state) {
        // Neighbouring names are compared, with the last wrapping round to the first, so five
        // pairs take turns and no single pair decides the time.
        benchmark::DoNotOptimize(rv::collateUtf8(names[i % names.size()], names[(i + 1) % names.size()], true));
        ++i;
    }
}
BENCHMARK(BM_CollateNames);

void BM_AssignFixedString(benchmark::State& state) {
    rv::String<40> name;
    for (auto _ : state) {
        // The text is 17 characters, well within 40, and starts with a letter that takes two bytes
        // in UTF-8.
        name = "Østby Regnskap AS";
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_AssignFixedString);

void BM_FormatAmount(benchmark::State& state) {
    rv::Dec amount = rv::Dec::parse("-1234567.5").value();
    // The picture is handed over as text on each round, so whatever format does to read it is
    // timed too.
    for (auto _ : state) benchmark::DoNotOptimize(rv::format(amount, "@N-15.`2B"));
}
BENCHMARK(BM_FormatAmount);

}  // namespace
