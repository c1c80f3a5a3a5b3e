// The invoice text lines' form.

#include "core/lookups/text_lines.h"

#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;
using namespace rvforms;

FormDecl textLineForm(const TextLineFormOptions& o) {
    FormDecl f(VAREKART, o.name, "Post blir lagt til", "Post blir endret");
    f.keys = {{"VAR:KEY_VARENR", "VAR:KEY_VARENR"}};
    f.addFailFocus = "VAR:VARENR";
    f.ditto = o.ditto ? DittoScope::Process : DittoScope::None;
    // A new line leaves the VAT choice open: invoicing takes a blank code as "Nei".
    f.prime = [] { VAR.OVERSTYR = 0; };
    f.declare = [o](FormWindow& fw) {
        rv::ui::Container& tab = fw.window().sheet().tab("Tekstlinjeinformasjon");
        tab.prompt("Tekstlinjenr:");
        rv::ui::Field& number = fw.entry(tab, "VAR:VARENR", "@n_12.0");
        // The number is the line's identity: entered once, when the line is added.
        if (fw.request() != 1) number.disable();
        tab.prompt("Tekst:");
        fw.entry(tab, "VAR:VARENAVN", "@s50");
        tab.prompt("Stykk pris:");
        fw.entry(tab, "VAR:PRIS", "@n-13`2B");
        tab.prompt("Kto:");
        fw.entry(tab, "VAR:KTO", "@N_6.0");
        fw.own(tab.check(o.overrideCaption, VAR.OVERSTYR).setTip("F.eks utlegg som ikke skal fordeles"));
        if (!o.overrideCaption2.empty()) tab.prompt(o.overrideCaption2);
        tab.prompt("Benevnelse:");
        fw.entry(tab, "VAR:BENEVN", "@s" + std::to_string(o.unitWidth))
            .setTip("Benevnelse for varen")
            .setMessage("Benevnelse for varen");
        rv::ui::Option& vat = tab.option("Mva", VAR.MVAKODE);
        vat.choice("Nei", "Nei");
        vat.choice("Ja", "Ja");
        fw.own(vat);
    };
    return f;
}

}  // namespace rvlookup
