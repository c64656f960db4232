// The e-mail and web kinds of the text cleaner, over several lines so that addresses found on
// one line are removed from the next: overwriting keeps every line's length, keeping only the
// addresses leaves nothing but addresses.
#include "FuzzSupport.h"
#include "framework/Text.h"
#include "services/TextCleaner.h"

#include <QStringList>

namespace text = framework::text;
using fuzzing::check;

namespace {

// Letters, digits, hyphen, underscore and period; the single "@" is allowed separately by
// isEmailAddress.
const QString emailCharacters =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-_.");

// For example, "a.b@c" passes, while "a@b@c" (two "@") and "a b@c" (a blank) fail.
bool isEmailAddress(const QString& address) {
    return address.count(u'@') == 1 && std::all_of(address.begin(), address.end(), [](QChar c) {
               return c == u'@' || emailCharacters.contains(c);
           });
}

// An address is a marker and what follows it, less one final period: "www." alone gives "www".
bool isWebAddress(const QString& address) {
    for (const char* marker : {"https://", "http://", "www."})
        if ((address + u'.').startsWith(QLatin1StringView(marker)))
            return true;
    return false;
}

// Keeping only addresses joins them with ", " for e-mail or " , " for web. Every piece of every
// line must then be an address of the chosen kind.
void checkKeptAddresses(bool email, const QString& cleaned) {
    for (const QString& line : cleaned.split(u'\n')) {
        // A line that held no address is left empty, so there is nothing to check.
        if (line.isEmpty())
            continue;
        for (const QString& address :
             line.split(email ? QStringLiteral(", ") : QStringLiteral(" , ")))
            check(email ? isEmailAddress(address) : isWebAddress(address),
                  "only addresses are kept", {line, address});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    // Switch 0 chooses e-mail addresses; otherwise web addresses are cleaned.
    const bool email = input.switchOn(0);
    // 0 removes the addresses, 1 overwrites them with spaces, 2 keeps only them; for example, a
    // byte of 7 gives 7 % 3 = 1.
    const int action = input.number(0, 2);
    const QString value = input.restText();
    const QString kind =
        email ? QStringLiteral("Email Addresses") : QStringLiteral("Web Addresses");
    const QString keepOnly = email ? QStringLiteral("Everything except Email Addresses")
                                   : QStringLiteral("Everything except Web Addresses");

    // The per-line checks split this normalised text, not the raw value, so both sides are cut at
    // the same line ends.
    const QString normalised = text::normaliseLineEndings(value);
    const QString cleaned = action == 0 ? commonWE::getRemove(value, QStringLiteral("All"), kind)
                            : action == 1
                                ? commonWE::getRemove(value, QStringLiteral("All"),
                                                      kind + QStringLiteral(" with Spaces"))
                                : commonWE::getRemove(value, keepOnly, kind);

    fuzzing::checkWellFormed({value}, cleaned, "cleaning keeps a well-formed text well formed");
    const QStringList before = normalised.split(u'\n');
    const QStringList after = cleaned.split(u'\n');
    check(after.size() == before.size(), "every line stays a line", {normalised, cleaned});
    for (qsizetype index = 0; index < before.size(); ++index) {
        const qsizetype length = text::length(before.at(index));
        const qsizetype cleanedLength = text::length(after.at(index));
        // Keeping only addresses has no length promise; its lines are checked by
        // checkKeptAddresses below instead.
        if (action == 0)
            check(cleanedLength <= length, "removing never lengthens a line",
                  {before.at(index), after.at(index)});
        else if (action == 1)
            check(cleanedLength == length, "overwriting keeps every line's length",
                  {before.at(index), after.at(index)});
    }
    if (action == 2)
        checkKeptAddresses(email, cleaned);
    // A broken promise aborts inside check, and the fuzzer counts that as a finding. Returning
    // normally means the input passed.
    return 0;
}
