/*
 * Makes sales rows and a report layout to print them with. Each row is loaded into a single Sale
 * buffer that the layout's fields and totals are bound to, and printing the detail band then takes
 * whatever the buffer holds, so load comes before print for every row. The rows are made region by
 * region and customer by customer, which keeps the lines of each group together. A test can call
 * SalesReport::print for a row, or do the two steps itself.
 */
#pragma once
// A report for the tests: sales lines grouped by region and customer, with totals per customer,
// per region and for the report, a running total in the page footer and page numbers.

#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"

namespace rv::report::samples {

struct SaleRow {
    std::string region;
    int customer;
    std::string name;
    std::string text;
    Dec amount;
};

// The record buffer the report's controls are bound to.
struct Sale {
    String<20> region;
    Long customer;
    String<30> name;
    String<30> text;
    Decimal<9, 2> amount;
    void load(const SaleRow& r) {
        region = r.region;
        customer = r.customer;
        name = r.name;
        text = r.text;
        amount = r.amount;
    }
};

// `regions` regions with `customers` customers each, `lines` lines a customer; line i of a customer
// has the amount i + customer / 100 (so sums tell customers apart).
inline std::vector<SaleRow> saleRows(int regions, int customers, int lines) {
    // Five names, taken in turn by names[r % 5]: a sixth region would reuse the first name, but
    // its customers would be numbered from 601.
    static const char* names[] = {"Østlandet", "Vestlandet", "Nord-Norge", "Sørlandet", "Trøndelag"};
    std::vector<SaleRow> rows;
    for (int r = 0; r < regions; ++r)
        for (int c = 1; c <= customers; ++c) {
            const int nr = (r + 1) * 100 + c;
            for (int i = 1; i <= lines; ++i)
                rows.push_back({names[r % 5], nr, "Kunde " + std::to_string(nr) + " AS",
                                "Linje " + std::to_string(i) + " for " + std::to_string(nr), Dec(i) + Dec::fromUnits(c, 2)});
        }
    return rows;
}

// The report over one Sale buffer.
struct SalesReport {
    // Declared before the report bound to it, so it is made first and destroyed last. `detail` and
    // `transport` point into this object's report, so a copied SalesReport would still point into
    // the original.
    Sale sale;
    Report report{kA4};
    Band* detail = nullptr;
    Control* transport = nullptr;

    SalesReport() {
        Report& r = report;
        // The parts of the page do not overlap: the header covers 500 to 1400 from the top, the
        // area 1500 to 10500 and the page footer 10800 to 11000.
        r.title("Salg per kunde").font({"Arial", 10}).area({500, 1500, 7268, 9000});
        auto& head = r.pageHeader({500, 500, 7268, 900});
        head.label("Salg per kunde", {0, 0, 4000, 300}).size(14).bold();
        head.box({0, 400, 7268, 300}).fill(0xc0c0c0);
        head.label("Tekst", {100, 450, 2000, 200}).bold();
        head.label("Beløp", {5768, 450, 1400, 200}).bold().right();

        auto& region = r.group(sale.region);
        auto& customer = r.group(sale.customer);
        auto& regionSum = r.sum(sale.amount, &region);
        auto& customerSum = r.sum(sale.amount, &customer);
        auto& customerCount = r.count(&customer);
        auto& reportSum = r.sum(sale.amount);
        auto& reportAverage = r.average(sale.amount);

        region.header(300).field(sale.region, "@s20", {0, 50, 3000, 220}).size(12).bold();
        auto& customerHead = customer.header(250);
        customerHead.field(sale.customer, "@n6", {100, 20, 600, 200});
        customerHead.field(sale.name, "@s30", {750, 20, 3000, 200});

        detail = &r.detail(200);
        detail->field(sale.text, "@s30", {800, 0, 3500, 200});
        // The amount and every sum below it use x 5768 and width 1400, right-aligned, so the
        // figures stand in one column under "Beløp".
        detail->field(sale.amount, "@n-12.2", {5768, 0, 1400, 200}).right();

        auto& customerFoot = customer.footer(250);
        customerFoot.label("Sum", {800, 20, 500, 200}).italic();
        customerFoot.field(sale.name, "@s30", {1300, 20, 3000, 200}).italic();
        customerFoot.total(customerCount, "@n4", {4500, 20, 500, 200}).right();
        customerFoot.total(customerSum, "@n-12.2", {5768, 20, 1400, 200}).right().bold();
        customerFoot.line({5768, 0, 1400, 0});

        auto& regionFoot = region.footer(300);
        regionFoot.field(sale.region, "@s20", {0, 50, 3000, 220}).bold();
        regionFoot.total(regionSum, "@n-12.2", {5768, 50, 1400, 220}).right().bold();

        auto& end = r.reportFooter(300);
        end.label("Totalt", {0, 50, 1000, 220}).bold();
        end.total(reportAverage, "@n-12.2", {4000, 50, 1400, 220}).right();
        end.total(reportSum, "@n-12.2", {5768, 50, 1400, 220}).right().bold();

        auto& foot = r.pageFooter({500, 10800, 7268, 200}).size(8);
        foot.pageNumber({3000, 0, 1000, 200});
        // The same total as in the report's footer, here showing the sum so far at the foot of
        // each page; kept in `transport` so that a test can reach the control.
        transport = &foot.total(reportSum, "@n-12.2", {5768, 0, 1400, 200}).right();
    }

    void print(const SaleRow& row) {
        sale.load(row);
        report.print(*detail);
    }
};

}  // namespace rv::report::samples
