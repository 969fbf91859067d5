// The sorted name list orders as a stable sort of the case-folded texts,
// whatever the shape of the names: the list compares UTF-8 keys of the
// folded texts, so names alike for 30 letters, prefixes, NUL units and
// letters past ASCII are the cases to pin. (Names decode from Windows-1252,
// so no letter lies past U+2122; UTF-8 and UTF-16 order agree there.)

#include "platform/NameList.h"

#include <QTest>

#include <algorithm>
#include <memory>

using fb::platform::NameListModel;
using fb::platform::TIndex;

class NameListSortTest : public QObject {
  Q_OBJECT

private slots:
  void sortsAsAStableSortOfTheFoldedTexts() {
    const QString thirty(30, QChar('x'));
    const QStringList names{
        "smith",  "SMITH", "Smith",  "smithers", "",        "ab",       QString("ab") + QChar(0), "AB",
        "ÖSTER",  "oster", "ösTer",  "zed",      "STRASSE", "straße",   "Straße",
        thirty + "b", thirty + "a", thirty, thirty + "a", thirty.left(29) + "y",
        QString::fromUtf16(u"\U00010400x"), QString::fromUtf16(u"\U00010428x"), QString::fromUtf16(u"\U00010400"),
        "Émile", "emile", "EMILE", "zz", "Zz",
        "abcd", "abcde", "abcdE", "abce", "abc", QString::fromUtf16(u"\u20ACuro"), QString::fromUtf16(u"\u2122"),
        "\x7F",
    };
    NameListModel model;
    model.setSorted(true);
    for (int i = 0; i < names.size(); ++i) model.append(names[i], std::make_shared<TIndex>(TIndex{std::uint16_t(i)}));
    model.finish();

    std::vector<int> expected(static_cast<std::size_t>(names.size()));
    for (int i = 0; i < names.size(); ++i) expected[static_cast<std::size_t>(i)] = i;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return names[a].toCaseFolded() < names[b].toCaseFolded(); });

    QCOMPARE(model.count(), names.size());
    for (int row = 0; row < model.count(); ++row) {
      QCOMPARE(int(model.entry(row).index->recordNumber), expected[static_cast<std::size_t>(row)]);
      QCOMPARE(model.entry(row).text, names[expected[static_cast<std::size_t>(row)]]);
    }
  }
};

QTEST_MAIN(NameListSortTest)
#include "tst_namelist_sort.moc"
