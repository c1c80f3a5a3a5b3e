#pragma once
// The user's contacts as the mail client keeps them: a folder of vCard files (.vcf, versions 2.1,
// 3.0 and 4.0, one or several cards a file). The default folder is `contacts/` in the
// workstation's settings folder. The folder stands for the contacts folder of a mail program: its
// store id is the folder's absolute path, a card's entry id its UID (or, without one, the file's
// name and the card's place in it, "kontakter.vcf#2"); the cards come in the order of the files'
// names and of their place in a file.
//
// Of a card are read: N (first and last name), ORG (the company), GENDER (F "1", M "2"), TEL, ADR
// and URL by their types (work, home, cell, fax; a number or address without a type counts as
// work), the first EMAIL (and the first three), X-ORGNR (organisation number) and X-CUSTOMERID (customer id). Folded
// lines, backslash escapes, quoted-printable values and the CHARSET of version 2.1 are read; text
// comes out as UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace rv::office {

struct ContactAddress {
    std::string poBox, street, postalCode, city, country;
};

struct Contact {
    std::string entryId;
    std::string firstName, lastName, company, orgNumber, customerId;
    std::string gender;  // "1" woman, "2" man, "" not given
    std::string workPhone, workFax, homePhone, homeFax, mobile, email, workUrl, homeUrl;
    // The card's first three EMAIL values in their order, an empty one too (a mail program's three
    // address slots); `email` is the first of them that is not empty.
    std::vector<std::string> emails;
    ContactAddress work, home;
};

// The cards of one vCard text; `fileName` names the cards that have no UID.
std::vector<Contact> readVCards(std::string_view text, const std::string& fileName);

class ContactFolder {
public:
    // `contacts/` in the workstation's settings folder (rv::windowsFolder()).
    static std::string defaultFolder();
    // Reads every card of the folder's .vcf files (any letter case). False, with error() naming the
    // folder or file, when the folder or one of its files cannot be read; an empty folder is no
    // error.
    bool open(const std::string& folder);
    const std::string& storeId() const { return storeId_; }
    const std::vector<Contact>& contacts() const { return contacts_; }
    const std::string& error() const { return error_; }

private:
    std::string storeId_, error_;
    std::vector<Contact> contacts_;
};

}  // namespace rv::office
