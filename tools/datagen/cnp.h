#pragma once
// Identity codes for generated parties: personal numeric codes (CNP) of people, 13 digits, the
// sex and century digit, YYMMDD of birth, the county code, a serial and the control digit; and
// fiscal codes (CUI) of lessees, up to nine digits and the control digit.

#include <random>
#include <string>
#include <string_view>

namespace datagen {

// The control digit of the first 12 digits: sum of digit x weight (2,7,9,1,4,6,3,5,8,2,7,9)
// modulo 11, with 10 written as 1.
int cnpControlDigit(std::string_view first12);

// A valid code for someone born on that day (1900-2099), male or female, in that county (01-52).
std::string makeCnp(int year, int month, int day, bool male, int county, int serial);

// The control digit of a fiscal code's digits before it (at most nine): sum of digit x weight
// (7,5,3,2,1,7,5,3,2 aligned to the right), times ten, modulo 11, with 10 written as 0.
int fiscalControlDigit(std::string_view body);

// The valid fiscal code of one party: the same `name` always gets the same code, of eight
// digits with the control digit.
std::string makeFiscalCode(std::string_view name);

} // namespace datagen
