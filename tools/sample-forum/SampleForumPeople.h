#pragma once

#include <QList>
#include <QString>

class SampleDice;

// Who writes the generated threads and replies, each under one user id everywhere (list rows,
// thread pages, the user page), and the words their titles are made of.
struct SamplePerson {
    QString name;
    QString id;
};

namespace SampleForumPeople {

// The ids the passport gives the sample login accounts: each its own, nobody else's.
inline constexpr const char *kPlainAccountId = "9527";
inline constexpr const char *kCodedAccountId = "9528";
inline constexpr const char *kForeignAccountId = "9529";

QList<SamplePerson> all();
// The person of that user id; a null name when nobody has it.
SamplePerson byId(const QString &id);
SamplePerson pick(SampleDice &dice);
QString threadTitle(SampleDice &dice);

} // namespace SampleForumPeople
