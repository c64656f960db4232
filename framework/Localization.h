#pragma once

#include <QString>

namespace framework {

// The framework's lookup of a localisable text by its qualified name ("Owner.kName"): the
// translation for language, or englishDefault byte for byte when there is none. The empty
// language asks for the running localisation, which is the only one available: translations
// come from the translators installed on the application, keyed by the qualified name in the
// context "Localizable". Placeholders come back unfilled. Every call looks the text up anew.
// Throws NilObjectException when no application object exists.
QString localizedString(const QString& qualifiedName, const QString& englishDefault,
                        const QString& language);

} // namespace framework
