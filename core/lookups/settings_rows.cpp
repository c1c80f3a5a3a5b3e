#include "core/lookups/settings_rows.h"

#include <cstdlib>
#include <functional>

#include "core/lookups/sealed_secrets.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"

namespace rvlookup {

using namespace rvdb;

namespace rowkind {
using F = SliceForm;
const RowKind MAILSIGN{"MAILSIGN", "", 20, {{"text", 1, 7500}}};
const RowKind MAILIN{"MAILIN", "POP3", 10, {{"user", 1, 80}, {"password", 81, 80, F::Scrambled}}};
const RowKind MAILOUT{"MAILOUT", "SMTP", 10,
                      {{"name", 1, 80}, {"address", 81, 80}, {"user", 161, 80}, {"password", 241, 80, F::Scrambled}}};
const RowKind BUD{"BUD", "", 10, {{"total", 1, 1}, {"hours", 2, 1}}};
const RowKind DS_EXP{"DS_EXP", "", 10,
                     {{"server", 1, 100}, {"database", 101, 100}, {"table", 201, 40}, {"user", 241, 100},
                      {"password", 341, 20, F::Scrambled}}};
const RowKind DS_IMP{"DS_IMP", "", 10, DS_EXP.slices};
const RowKind DBO{"DBO", "", 10, {{"password", 1, 80, F::Typed}}};
const RowKind SMS{"SMS", "Send", 10,
                  {{"provider", 1, 7, F::Number}, {"https", 8, 1}, {"url", 11, 100}, {"user", 111, 80},
                   {"password", 191, 80, F::Typed}, {"sender", 271, 60}, {"account", 331, 15}}};
const RowKind Factoring{"Factoring", "", 10,
                        {{"company", 1, 2}, {"client", 11, 20}, {"folder", 111, 200}, {"invoiceFile", 311, 50},
                         {"customerFile", 361, 50}, {"payee", 411, 60}, {"attention", 471, 40}, {"address1", 511, 40},
                         {"address2", 551, 10}, {"postcode", 561, 10}, {"place", 571, 35}, {"giro", 606, 20}}};
const RowKind CCN{"CCN", "", 10,
                  {{"number", 1, 20, F::Number}, {"group", 21, 20, F::Number}, {"giro", 41, 20}, {"giroClient", 61, 20},
                   {"exportFile", 501, 255}, {"logo", 756, 255}}};
const RowKind TRU{"TRU", "", 10, {{"year", 1, 4, F::Number}, {"period", 5, 2, F::Number}}};
const RowKind TRURIGHT{"TRU", "", 10, {{"balances", 1, 1, F::Number}, {"settlement", 2, 1, F::Number}}};
const RowKind TIMERIGHT{"TIME", "", 10, {{"own", 1, 1}}};
const RowKind START{"START", "", 10,
                    {{"program", 1, 10}, {"user", 11, 9, F::Number}, {"readOnly", 20, 1, F::Number},
                     {"level", 21, 1, F::Number}, {"expires", 22, 12, F::Number}, {"event", 34, 10},
                     {"messageId", 44, 255}}};
const RowKind POSTRUN{"FAKTOPPD", "", 10,
                      {{"person", 1, 20}, {"date", 21, 9, F::Number}, {"clock", 30, 9, F::Number}}};
const RowKind DOKRUN{"DOKMASSE", "", 10, {{"options", 1, 1000}, {"last", 1001, 15, F::Number}}};
}  // namespace rowkind

const RowSlice* RowKind::slice(std::string_view name) const {
    for (const RowSlice& s : slices)
        if (name == s.name) return &s;
    return nullptr;
}

namespace {

constexpr int kScrambleWidth = 80;

std::string clipped(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The first `n` characters of a UTF-8 text, counted as the records count them.
std::string firstChars(std::string_view utf8, size_t n) {
    std::string a = rv::utf8ToAnsi(utf8);
    if (a.size() > n) a.resize(n);
    return rv::ansiToUtf8(a);
}

bool isBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool isSecret(const RowSlice& s) { return s.form == SliceForm::Scrambled || s.form == SliceForm::Typed; }

bool hasSecret(const RowKind& k) {
    for (const RowSlice& s : k.slices)
        if (isSecret(s)) return true;
    return false;
}

// A password in one of the forms that older versions wrote into the slice itself: sealed, or the
// slice's own older form (scrambled or typed).
std::string plainOfOlderForm(const RowSlice& s, const std::string& stored) {
    if (rvint::isSealedSecret(stored)) {
        auto plain = rvint::openSecret(stored);
        rv::clearError();
        return plain ? *plain : std::string();
    }
    if (s.form == SliceForm::Typed) return clipped(stored);
    return clipped(firstChars(rvint::SCRAMBLE_TEXT(stored), static_cast<size_t>(s.width)));
}

// Runs `body` over CCTTG and CCTSEAL as one transaction (within the caller's when one is active),
// so that the sealed texts and the row that refers to them change together or not at all.
int withSeals(const std::function<int()>& body) {
    rvint::TableUse seals{CCTSEAL};
    const bool own = !rv::storage::inTransaction();
    if (own) {
        if (const int r = rv::storage::beginTransaction({&CCTTG.table(), &CCTSEAL.table()}); r != 0) return r;
    }
    const int r = body();
    if (!own) return r;
    if (r == 0) return rv::storage::commitTransaction();
    const rv::ErrorState failure = rv::errorState();
    rv::storage::rollbackTransaction();
    rv::restoreErrorState(failure);
    return r;
}

}  // namespace

SettingsRow::SettingsRow(const RowKind& kind, long owner) : SettingsRow(kind, owner, kind.code1, kind.code2) {}
SettingsRow::SettingsRow(const RowKind& kind, long owner, std::string_view code2)
    : SettingsRow(kind, owner, kind.code1, code2) {}
SettingsRow::SettingsRow(const RowKind& kind, long owner, std::string_view code1, std::string_view code2)
    : kind_(kind), owner_(owner), code1_(firstChars(code1, 20)), code2_(firstChars(code2, 20)), values_(kind.slices.size()),
      stored_(kind.slices.size()) {}

bool SettingsRow::read() {
    CCTTG.clearRecord();
    CCT.USERID = owner_;
    CCT.CODE1 = code1_;
    CCT.CODE2 = code2_;
    exists_ = CCTTG.get(CCT.Unik_Key) == 0;
    id_ = exists_ ? static_cast<long>(CCT.ID) : 0;
    if (exists_) decodeFrom();
    else {
        for (std::string& v : values_) v.clear();
        for (std::string& v : stored_) v.clear();
    }
    return exists_;
}

std::string SettingsRow::text(std::string_view slice) const {
    const RowSlice* s = kind_.slice(slice);
    return s ? values_[s - kind_.slices.data()] : std::string();
}

long SettingsRow::number(std::string_view slice) const {
    const std::string t = text(slice);
    const size_t from = t.find_first_not_of(' ');
    if (from == std::string::npos) return 0;
    const auto d = rv::Dec::parse(t.substr(from));
    return d ? static_cast<long>(d->toInt()) : 0;
}

void SettingsRow::set(std::string_view slice, std::string_view value) {
    if (const RowSlice* s = kind_.slice(slice)) values_[s - kind_.slices.data()] = std::string(value);
}

void SettingsRow::set(std::string_view slice, long value) { set(slice, std::to_string(value)); }

void SettingsRow::decodeFrom() {
    for (size_t i = 0; i < kind_.slices.size(); ++i) {
        const RowSlice& s = kind_.slices[i];
        const std::string raw = CCT.VAL.sub(s.pos, s.width);
        if (!isSecret(s)) {
            values_[i] = clipped(raw);
            continue;
        }
        stored_[i] = clipped(raw);
        if (isBlank(raw)) {
            values_[i].clear();
        } else if (isSealReference(raw)) {
            values_[i] = openReference(place(s), raw);
        } else {
            values_[i] = plainOfOlderForm(s, raw);
        }
    }
}

SecretPlace SettingsRow::place(const RowSlice& s) const { return {owner_, code1_, code2_, s.name}; }

void SettingsRow::encodeInto() const {
    CCT.VAL.clear();
    for (size_t i = 0; i < kind_.slices.size(); ++i) {
        const RowSlice& s = kind_.slices[i];
        CCT.VAL.setSub(s.pos, s.width, isSecret(s) ? stored_[i] : values_[i]);
    }
}

int SettingsRow::sealSecrets() {
    for (size_t i = 0; i < kind_.slices.size(); ++i) {
        const RowSlice& s = kind_.slices[i];
        if (!isSecret(s)) continue;
        const std::string plain = clipped(firstChars(values_[i], kScrambleWidth));
        stored_[i].clear();
        if (const int r = plain.empty() ? dropFromPlace(place(s)) : sealInPlace(place(s), plain, stored_[i]); r != 0) return r;
    }
    return 0;
}

std::string SettingsRow::content() const {
    const rv::String<7950> saved = CCT.VAL;
    encodeInto();
    std::string v = CCT.VAL.str();
    CCT.VAL = saved;
    return v;
}

int SettingsRow::save(long newId) {
    if (!hasSecret(kind_)) return writeRow(newId);
    return withSeals([&] {
        const int r = sealSecrets();
        return r != 0 ? r : writeRow(newId);
    });
}

int SettingsRow::writeRow(long newId) {
    CCTTG.clearRecord();
    CCT.USERID = owner_;
    CCT.CODE1 = code1_;
    CCT.CODE2 = code2_;
    if (CCTTG.get(CCT.Unik_Key) == 0) {
        encodeInto();
        const int r = CCTTG.put();
        exists_ = r == 0;
        id_ = CCT.ID;
        return r;
    }
    CCTTG.clearRecord();
    CCT.USERID = owner_;
    CCT.CODE1 = code1_;
    CCT.CODE2 = code2_;
    CCT.SECLEVEL = kind_.level;
    encodeInto();
    bool first = true;
    const int r = rvint::addWithFreshId(CCTTG.table(), CCT.ID_Key, [&] {
        CCT.ID = first && newId != 0 ? newId : std::atol(rvint::SET_SECID().c_str());
        first = false;
    });
    exists_ = r == 0;
    id_ = CCT.ID;
    return r;
}

int saveTogether(std::initializer_list<SettingsRow*> rows) {
    return withSeals([&] {
        const long first = std::atol(rvint::SET_SECID().c_str());
        long next = first;
        for (SettingsRow* row : rows)
            if (const int r = row->save(next++); r != 0) return r;
        return 0;
    });
}

int SettingsRow::dropSeals() {
    for (const RowSlice& s : kind_.slices)
        if (isSecret(s))
            if (const int dropped = dropFromPlace(place(s)); dropped != 0) return dropped;
    return 0;
}

int SettingsRow::erase() {
    const int r = withSeals([&] {
        if (const int dropped = dropSeals(); dropped != 0) return dropped;
        CCTTG.clearRecord();
        CCT.USERID = owner_;
        CCT.CODE1 = code1_;
        CCT.CODE2 = code2_;
        return CCTTG.get(CCT.Unik_Key) == 0 ? CCTTG.erase() : rv::succeeded();
    });
    if (r == 0) {
        exists_ = false;
        id_ = 0;
        for (std::string& v : values_) v.clear();
        for (std::string& v : stored_) v.clear();
    }
    return r;
}

// The read and the delete in one transaction: no other writer comes between them, so of two
// callers that race for the row exactly one deletes it and the other finds it gone. The erase is
// of the row as read (it fails on a row that is gone), never a second look-up that may find none.
bool SettingsRow::take() {
    const int r = withSeals([&] {
        if (!read()) return rv::err::RecordNotFound;
        if (const int dropped = dropSeals(); dropped != 0) return dropped;
        return CCTTG.erase();
    });
    exists_ = false;
    id_ = 0;
    return r == 0;
}

}  // namespace rvlookup
