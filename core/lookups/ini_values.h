#pragma once
// The INI keys a settings window shows, each held in a variable of its form while the window is
// open: read when it opens (the window's defaults applied) and written back, all of them, on OK.

#include <map>
#include <string>

#include "core/lookups/ini_keys.h"
#include "runtime/base/fields.h"
#include "runtime/ui/control.h"

namespace rvlookup {

class IniValues {
public:
    // Reads the key now (once); the references stay valid for the life of this object.
    std::string& text(const IniKey& k);
    long& number(const IniKey& k);
    rv::Decimal<11, 2>& amount(const IniKey& k);

    // A check box over a flag key, storing the key's own on and off values.
    rv::ui::Check& check(rv::ui::Container& c, std::string caption, const IniKey& k);

    // Writes every key read, in its form, except those no window writes.
    void writeAll() const;

private:
    struct Value {
        std::string text;
        long number = 0;
        rv::Decimal<11, 2> amount;
    };
    Value& value(const IniKey& k);
    std::map<const IniKey*, Value> values_;
};

}  // namespace rvlookup
