/*
 * Every accessor goes through value(), which reads a key on first use and keeps its text, number
 * and amount in one map entry. writeAll() later walks that map and writes the member that matches
 * the key's form, so asking for a key is also what puts it among those written.
 */
#include "core/lookups/ini_values.h"

#include "runtime/base/decimal.h"

namespace rvlookup {

IniValues::Value& IniValues::value(const IniKey& k) {
    // Keyed by address, so the IniKey must outlive this object and an equal copy would get its own
    // entry.
    auto it = values_.find(&k);
    if (it != values_.end()) return it->second;
    Value v;
    v.text = windowValue(k);
    v.number = numberOf(v.text);
    if (auto d = rv::Dec::parse(v.text)) v.amount = *d;
    return values_.emplace(&k, std::move(v)).first->second;
}

std::string& IniValues::text(const IniKey& k) { return value(k).text; }
long& IniValues::number(const IniKey& k) { return value(k).number; }
rv::Decimal<11, 2>& IniValues::amount(const IniKey& k) { return value(k).amount; }

rv::ui::Check& IniValues::check(rv::ui::Container& c, std::string caption, const IniKey& k) {
    return c.check(std::move(caption), text(k)).values(k.on, k.off);
}

void IniValues::writeAll() const {
    for (const auto& [k, v] : values_) {
        if (!k->windowWrites) continue;
        switch (k->form) {
            case KeyForm::Number: writeKey(*k, std::to_string(v.number)); break;
            case KeyForm::Amount: writeKey(*k, rv::Dec(v.amount).toString()); break;
            default: writeKey(*k, v.text); break;
        }
    }
}

}  // namespace rvlookup
