/*
 * Keeps fixed tables of forum people and title words and hands out entries by dice throw or by
 * user id. The generators in SampleListedThread.cpp draw authors and titles here, so the order and
 * size of the tables decide which entry a throw lands on. Nothing is stored between calls; the
 * dice passed in carry the only changing state.
 */
#include "SampleForumPeople.h"

#include "SampleDice.h"

#include <iterator>

namespace {

const char16_t *const kSubjects[] = {u"冬天的早晨", u"楼下的小馆", u"周末的菜市场", u"老街的修车铺", u"地铁末班车",
                                     u"外婆的腌菜", u"旧相机",     u"阳台上的番茄", u"江边的夜跑",   u"小区的流浪猫",
                                     u"一本旧书",   u"第一次露营", u"城墙根下",     u"雨后的山路",   u"办公室的绿萝"};
const char16_t *const kPredicates[] = {u"，你们见过吗", u"随手拍了几张", u"聊聊我的经历", u"求大家指点",
                                       u"值得一去",     u"记录一下",     u"有点意外",     u"又涨价了",
                                       u"终于搞定了",   u"（长文慎入，写了整整一个晚上，大家耐心看完）"};

// The ids the hand-written pages and the message fixtures give these names where they give one.
// 1001 is the board's moderator; the login accounts have ids of their own.
struct Entry {
    const char16_t *name;
    const char *id;
};
const Entry kPeople[] = {{u"北窗听雪", "2048"}, {u"小满", "3090"},     {u"老街修车铺", "4411"}, {u"书虫阿九", "5120"},
                         {u"南山", "6001"},     {u"早起的鸟", "6502"}, {u"灶台边", "7007"},     {u"行者无疆", "3557"},
                         {u"拆机狂人", "8120"}, {u"通勤人", "8233"},   {u"匿名的猫", "1993"},   {u"山那边", "8350"},
                         {u"杂谈版主", "1001"}};

QString word(SampleDice &dice, const char16_t *const *list, int size)
{
    // The throw is used as an index without a check, so below(size) has to stay under size.
    return QString::fromUtf16(list[dice.below(size)]);
}

} // namespace

namespace SampleForumPeople {

QList<SamplePerson> all()
{
    QList<SamplePerson> people;
    for (const Entry &entry : kPeople)
        people.append({QString::fromUtf16(entry.name), QString::fromLatin1(entry.id)});
    return people;
}

SamplePerson byId(const QString &id)
{
    // A scan of the whole list is enough for a table this short, and the first match wins.
    for (const SamplePerson &person : all()) {
        if (person.id == id)
            return person;
    }
    return {};
}

SamplePerson pick(SampleDice &dice)
{
    // One throw selects the whole entry, which keeps a name together with its id.
    const Entry &entry = kPeople[dice.below(int(std::size(kPeople)))];
    return {QString::fromUtf16(entry.name), QString::fromLatin1(entry.id)};
}

QString threadTitle(SampleDice &dice)
{
    // 15 subjects and 10 predicates make 150 possible titles.
    return word(dice, kSubjects, int(std::size(kSubjects))) + word(dice, kPredicates, int(std::size(kPredicates)));
}

} // namespace SampleForumPeople
