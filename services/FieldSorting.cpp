/*
 * Splits a text into fields, cleans them, sorts them, optionally removes duplicates, and joins
 * them again with the same delimiter. getSortFields runs these steps in that order. cleaned trims
 * fields and drops blank ones, and sorted orders them by code point or without regard to case.
 * withoutDuplicates depends on the sort having put equal fields side by side, and uses isSameCase
 * for the case-sensitive test. getRepeatString stands apart from the rest.
 */
#include "services/FieldSorting.h"

#include "framework/Guard.h"
#include "framework/Text.h"
#include "services/ExcessRemover.h"
#include "services/StringSorters.h"

#include <QStringList>

#include <algorithm>

namespace {

bool equalIgnoringCase(const QString& first, const QString& second) {
    return QString::compare(first, second, Qt::CaseInsensitive) == 0;
}

QStringList cleaned(QStringList fields, bool removeBlanks, bool trimFields) {
    // Walking backwards lets removeAt drop a field without shifting the fields still to be
    // visited. Trimming first means a field of blanks is already empty when the blank test runs.
    for (qsizetype index = fields.size() - 1; index >= 0; --index) {
        if (trimFields)
            fields[index] = commonWE::getRemoveExcess(fields.at(index), QStringLiteral(" "));
        if (removeBlanks && fields.at(index).isEmpty())
            fields.removeAt(index);
    }
    return fields;
}

QStringList sorted(QStringList fields, bool caseSensitive) {
    if (caseSensitive)
        return StringSorters::SortUsingComparer(fields, StringSorters::CaseSensitiveComparer);
    // Stable, so fields that differ only in case keep their input order.
    std::stable_sort(fields.begin(), fields.end(), [](const QString& first, const QString& second) {
        return QString::compare(first, second, Qt::CaseInsensitive) < 0;
    });
    return fields;
}

// The sort has made duplicates neighbours, so comparing neighbours finds them all.
QStringList withoutDuplicates(QStringList fields, bool caseSensitive) {
    // Each field is compared with the one before it and removed when they are equal, so the
    // earliest of a run stays. For example, case-insensitively the stable sort turns ["b","A","a"]
    // into ["A","a","b"], and this loop then gives ["A","b"].
    for (qsizetype index = fields.size() - 1; index >= 1; --index) {
        const QString& field = fields.at(index);
        const QString& before = fields.at(index - 1);
        // With caseSensitive both tests must hold, so "A" and "a" both stay.
        const bool duplicate = equalIgnoringCase(field, before) &&
                               (!caseSensitive || commonWE::isSameCase(field, before));
        if (duplicate)
            fields.removeAt(index);
    }
    return fields;
}

} // namespace

namespace commonWE {

QString getSortFields(const QString& text, const QString& delimiter, bool removeDuplicates,
                      bool removeBlanks, bool trimFields, bool caseSensitive) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("commonWE"), QStringLiteral("getSortFields")),
        [&] {
            QStringList fields =
                cleaned(framework::text::fields(text, delimiter), removeBlanks, trimFields);
            fields = sorted(fields, caseSensitive);
            if (removeDuplicates)
                fields = withoutDuplicates(fields, caseSensitive);
            return fields.join(delimiter);
        });
}

bool isSameCase(const QString& first, const QString& second) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("commonWE"), QStringLiteral("isSameCase")), [&] {
            return StringSorters::CaseSensitiveComparer(first, second) ==
                   StringSorters::StringComparison::Same;
        });
}

QString getRepeatString(const QString& text, std::int32_t count) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("commonWE"), QStringLiteral("getRepeatString")),
        [&] { return count <= 0 ? QString() : text.repeated(count); });
}

} // namespace commonWE
