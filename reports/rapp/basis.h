#pragma once
// The report basis HJPOpp1: one row per selected assignment, with what the lettered reports group,
// sort, count and sum on worked out (DannRappGrunnlag).
//
// Each build makes a basis of its own, in a folder of the run's own (storage's PrivateFolder): the
// run it is built for is handed the basis at its start and reads it there, so a second "&Skriv"
// builds beside a run that still reads the first, two stations of one user never share one, and
// the folder goes when the run (the last holder) ends. A build that fails tells why and gives no
// basis, so no run starts over an old one.

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/rapp/program.h"

namespace rv::storage {
class PrivateFolder;
class PrivateTables;
}  // namespace rv::storage

namespace rapp {

class Basis {
public:
    Basis();
    ~Basis();
    bool ok() const;
    const std::string& folder() const;
    int64_t records = 0;
    std::shared_ptr<rv::storage::PrivateFolder> place;
};
using BasisPtr = std::shared_ptr<Basis>;

// While it lives, the calling thread's HJPOpp1 is the basis's.
class BasisUse {
public:
    explicit BasisUse(const BasisPtr& basis);
    ~BasisUse();
    BasisUse(const BasisUse&) = delete;
    BasisUse& operator=(const BasisUse&) = delete;

private:
    std::unique_ptr<rv::storage::PrivateTables> tables_;
};

// The column set-up of the group-column reports ([Rapport] of the system INI).
struct Columns {
    int64_t hgrp[5] = {}, ugrp[5] = {};
    std::string kat[5];
};
Columns readColumns();
// All fifteen written back, HGrp1-5, UGrp1-5, KatNr1-5; the numbers as plain digits ("0" for 0),
// the categories as they are.
void writeColumns(const Columns& c);

// Builds the basis of `s` on the calling thread (its window "Danner rapportgrunnlag" while it
// works); nullptr after telling the failure.
BasisPtr DannRappGrunnlag(const Selection& s);

// The bases that live now (a run holds each); the selection window's close removes them.
std::vector<BasisPtr> liveBases();
void removeLeftBases();

// The folder the bases are made in ("systmp" of the data folder).
std::string basisParent();

}  // namespace rapp
