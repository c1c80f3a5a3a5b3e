#pragma once
// Views: what browse lists and reports read through.
//
// A view walks a primary table (open, usually the thread's table) in the order of one of its keys,
// or in record order, joins other open tables to each record through their keys, keeps only the
// records that meet an SQL condition on the primary and a predicate on the buffers, and reads one
// record at a time, forwards or backwards, from either end, from a key value or from a saved position.
// It reads only what next()/previous() ask for: opening a page of a large table costs a page.
//
//   View v(oppdrag);
//   v.order(OppdragNrKey)
//    .join(kunde, KundeNrKey, {{0, &oppdrag, OppdragKundeField}}, true)      // inner
//    .join(ansatt, AnsattKodeKey, {{0, &oppdrag, OppdragAnsattField}})       // outer
//    .where("\"TIMER\" >= ?", {int64_t{750}})
//    .filter([&] { return rec<Kunde>(kunde).aktiv == 1; });
//   v.set();
//   while (v.next() == 0) ...
//
// Joins are many-to-one look-ups, done for each primary record in the order they were declared. A
// link fills one component of the joined key from a field of the primary or of an earlier join,
// converting between the number and text types by value (a LONG into a DECIMAL or a STRING
// component, "0012" into a LONG); a value the component cannot hold exactly finds nothing. The
// components without a link count as their lowest values in the key's order, so the look-up gives
// the first record in key order whose linked components equal the linked values: a get when every
// component is linked (with keepJoined: Table::getKept, the records found kept while they stand,
// so that a run over many records joined to a few costs their reads and not one per record),
// otherwise a seek on the joined table's walk. Links on the leading components make that a seek; a linked component after an unlinked one is compared record by record among the
// records that share the leading linked components (with no leading link: the whole table). When
// every join is a get by a key of one number from a field of the primary and none is kept, the
// walk's own query brings the joined records with the primary's (Table::joinInWalk): one read per
// batch, as fresh as the batch's rows, not a get per record.
//
// Found: the record is in the joined table's buffer. Not found: an inner join passes over the primary
// record; an outer join clears the joined buffer (blanks and zeros, Table::clearRecord).
//
// While a view is open it owns its tables' walks and buffers: the primary's walk is the view's
// position, and look-ups may move the joined tables' walks. The view's condition (or none) replaces
// any filter the primary had, and close() leaves the primary without one. The joined tables' own
// filters are not the view's business: keep them clear (a get does not honour them, a seek does).
//
// Every call returns 0 or a runtime error code and leaves the same code in the thread's error state:
// 33 at the end of the view, 36 for a view that is not well built (a key that does not exist, a link
// to a component that does not exist or from a table that is not earlier in the view, a table twice),
// 90 for a condition that is not valid SQL, and whatever the tables report. After 33 the buffers hold
// what was read last, which may be a record the view passed over.

#include <functional>
#include <string>
#include <vector>

#include "runtime/storage/table.h"

namespace rv::storage {

// One component of a joined key and the field it is taken from: `from` is the view's primary or a
// table joined before this one, `field` an index into its definition's fields, `component` an index
// into the joined key's parts.
struct JoinLink {
    int component = 0;
    Table* from = nullptr;
    int field = 0;
};

class View {
public:
    explicit View(Table& primary);
    ~View();  // closes
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Building; the changes take effect at the next set(), setFrom() or reset().
    View& order(int key);  // a key of the primary, or kRecordOrder (the default)
    View& join(Table& table, int key, std::vector<JoinLink> links, bool inner = false);
    // An SQL condition over the primary's columns with '?' bound to `params` (Table::setFilter): the
    // program's own text, never the user's.
    View& where(std::string condition, std::vector<SqlValue> params = {});
    // Keeps only the records for which `predicate` holds, asked with every buffer of the view filled.
    View& filter(std::function<bool()> predicate);
    // Keeps only the records whose first `components` components of the order's key equal those of
    // the primary's buffer as it is now (text without regard to letter case): the walk seeks between
    // the two key values that enclose them, so that a range costs the reads of its own records. 0
    // removes the limit; a new order() removes it too.
    View& range(int components);
    // The gets of the joins answered from the records they found while those stand (Table::getKept):
    // for a run over many records whose joins meet few (a report's records and their responsible).
    View& keepJoined(bool keep = true) {
        keepJoined_ = keep;
        return *this;
    }
    // Reads only these fields of the primary (by name, with or without the prefix), besides the
    // fields of its keys and those the joins link from it (Table::project): a walk that shows or
    // sums a few fields of a wide record decodes those alone. The other fields stay cleared and the
    // memos empty, and the primary's records so read are partial, which put and erase refuse (85):
    // a record to change is read whole first (get, reget). The predicate may look only at the fields
    // read. An empty list (the default) reads whole records; 36 at set() for a name not in the table.
    // A name with a joined table's prefix ("OPP:OPPANSVAR") reads that field of the join, which then
    // brings only the fields so named, those later joins link from and its keys' fields, when it is
    // asked inside the walk (Table::WalkJoin::fields; a join named by none brings its whole record).
    // With KeyFields::Order the keys' fields read beside the named ones are those of the view's
    // order alone (Table::project(fields, keys)), and a join asked inside the walk brings its named
    // fields and no key's (WalkJoin::keys false): a walk of a record of many keys that uses a few of
    // its fields (a report's rows). The view is then set, and its positions taken, in its order only.
    enum class KeyFields { Every, Order };
    View& reads(std::vector<std::string> fields, KeyFields keys = KeyFields::Every);

    // Starting: before the first record (next) or after the last (previous); at the key value in
    // the primary's buffer (next gives the first record at or after it, previous the last at or
    // before it); or at a position() of a view in the same order (the record there, or where it was
    // if it is gone).
    int set();
    int setFrom();
    int reset(const std::string& position);
    // Standing on a position() as if its record had just been read: next() gives the record after
    // it, previous() the one before (Table::standAt), whether or not it is still there.
    int standAt(const std::string& position);

    // The next or previous record of the view into the buffers of the primary and every joined
    // table; 33 at the end.
    int next();
    int previous();
    // The next read fetches this many primary records at once, as one read (Table::readAhead): a
    // list says how many rows it is missing.
    void readAhead(int rows) { primary_.readAhead(rows); }

    // A token for the current record in the view's order (Table::position), at most kMaxPositionSize.
    std::string position() const;

    // Ends the walk and removes the view's condition from the primary. The error state stays as it was.
    void close();

    Table& primary() { return primary_; }

private:
    struct Join;

    int open();
    int check();
    int place(const std::string& position, bool past);
    int step(bool forward);
    int lookUp(Join& j, size_t index);
    size_t joinNamed(std::string_view name) const;

    Table& primary_;
    int order_ = kRecordOrder;
    std::vector<Join> joins_;
    std::string condition_;
    std::vector<SqlValue> params_;
    std::string range_;  // the range's condition on the order's key column
    std::vector<std::string> rangeBounds_;  // its bounds, bound as blobs
    std::function<bool()> predicate_;
    bool keepJoined_ = false;
    std::vector<std::string> reads_;
    KeyFields readsKeys_ = KeyFields::Every;
    bool prepared_ = false;     // checked, and the condition is on the primary
    bool conditionSet_ = false;  // the primary carries a condition of this view
    bool projectionSet_ = false;  // the primary reads the fields of this view's reads()
    bool walking_ = false;       // set, setFrom or reset started a walk that close() has not ended
    bool joinedInWalk_ = false;  // the joins are asked inside the primary's walk (Table::joinInWalk)
};

}  // namespace rv::storage
