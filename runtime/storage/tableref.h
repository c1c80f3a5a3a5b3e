#pragma once
// Names for a definition's per-thread table, buffer and memos, as the dictionary publishes them:
//
//   KUNKART.get(KUN.KUNDENR_KEY)    KUNKART is a TableRef: every call works on the calling thread's table
//   KUN.KUNDENAVN = "Berg"          KUN is the thread's record buffer (threadRecord)
//   KUN.KUNKOMM = "En merknad"      a MemoRef: the thread's memo text of that table
//
// All three only hold the function that returns the registered definition, so they are constants.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/base/text.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"

namespace rv::storage {

using DefinitionFn = const TableDef& (*)();

class TableRef {
public:
    constexpr explicit TableRef(DefinitionFn def) : def_(def) {}

    Table& table() const { return threadTable(def_()); }
    const TableDef& def() const { return def_(); }
    Table* operator->() const { return &table(); }

    int open(int mode = kDefaultOpenMode) const { return table().open(mode); }
    int create() const { return table().create(); }
    int close() const { return table().close(); }
    bool isOpen() const { return table().isOpen(); }
    int& used() const { return table().used; }
    int acquire(int mode = kDefaultOpenMode) const { return table().acquire(mode); }
    void releaseUse() const { table().releaseUse(); }
    int records() const { return table().records(); }
    void clearRecord() const { table().clearRecord(); }
    int set(int key = kRecordOrder) const { return table().set(key); }
    int setFrom(int key) const { return table().setFrom(key); }
    int next() const { return table().next(); }
    int previous() const { return table().previous(); }
    int get(int key) const { return table().get(key); }
    int add() const { return table().add(); }
    int put() const { return table().put(); }
    int erase() const { return table().erase(); }
    int reread() const { return table().reread(); }
    std::string position(int key) const { return table().position(key); }
    int reset(const std::string& position) const { return table().reset(position); }
    int reget(const std::string& position) const { return table().reget(position); }
    void hold(int waitSeconds = 0) const { table().hold(waitSeconds); }
    void release() const { table().release(); }
    int buildKeys() const { return table().buildKeys(); }
    int empty() const { return table().empty(); }
    std::string duplicateKey() const { return table().duplicateKey(); }

private:
    DefinitionFn def_;
};

// The calling thread's record buffer of a definition, as its record struct.
template <class Record>
Record& threadRecord(const TableDef& def) {
    static_assert(alignof(Record) == 1, "record structs are made of alignment-one fields");
    if (sizeof(Record) != def.recordSize) {
        std::fprintf(stderr, "record struct of %s does not match its definition\n", def.label.c_str());
        std::abort();
    }
    return *reinterpret_cast<Record*>(threadTable(def).record());
}

class MemoRef {
public:
    constexpr MemoRef(DefinitionFn def, int index) : def_(def), index_(index) {}

    // The memo's contents in Windows-1252, as the record holds text.
    std::string& ansi() const { return threadTable(def_()).memo(index_); }
    std::string text() const { return ansiToUtf8(ansi()); }
    void set(std::string_view utf8) const { ansi() = utf8ToAnsi(utf8); }
    const MemoRef& operator=(std::string_view utf8) const {
        set(utf8);
        return *this;
    }
    operator std::string() const { return text(); }

private:
    DefinitionFn def_;
    int index_;
};

}  // namespace rv::storage
