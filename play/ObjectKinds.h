#pragma once

#include <QString>

namespace framework {
class Random;
}

// The object kinds that a key release or a click may draw, and the random choices among them.
// Every choice reads the live settings of the preferences window afresh, at every test, so a
// change of a setting takes effect at the very next object.
namespace play::kinds {

inline constexpr QStringView BibleVerse = u"DB";
inline constexpr QStringView PersonsName = u"PN";
inline constexpr QStringView CityName = u"CN";
inline constexpr QStringView StateName = u"SN";
inline constexpr QStringView CountryName = u"CO";
inline constexpr QStringView ForeignWord = u"FL";
inline constexpr QStringView Picture = u"DP";
inline constexpr QStringView Shape = u"DS";
inline constexpr QStringView Letter = u"DL";
inline constexpr QStringView Equation = u"DE";
inline constexpr QStringView HtmlTag = u"HT";
inline constexpr QStringView AsciiSymbol = u"AS";
inline constexpr QStringView MorseCode = u"MC";

// The codes of the kinds that the settings enable, in their fixed order, separated by tabs.
QString enabledKinds();

// Whether the settings enable a kind that shows a text, which is spoken when sounds are on: any
// kind but shapes and pictures.
bool anyTextKindEnabled();

// One field of the tab-separated list, each with the same chance: one draw from 1 to the number
// of fields. The empty list has one empty field.
QString pickKind(const QString& list, const framework::Random& random);

// The Bible verse's testament, "OT" or "NT", among those that are on: one draw.
QString pickTestament(const framework::Random& random);

// The equation's operator among those that are on: one draw. "+", "-", "X" or "÷".
QString pickOperator(const framework::Random& random);

} // namespace play::kinds
