// The sorted name list orders as a stable sort of the case-folded texts,
// whatever the shape of the names: the list compares UTF-8 keys of the
// folded texts, so names alike for 30 letters, prefixes, NUL units and
// letters past ASCII are the cases to pin. (Names decode from Windows-1252,
// so no letter lies past U+2122; UTF-8 and UTF-16 order agree there.)

#include "platform/GameText.h"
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
        "smith",
        "SMITH",
        "Smith",
        "smithers",
        "",
        "ab",
        QString("ab") + QChar(0),
        "AB",
        "ÖSTER",
        "oster",
        "ösTer",
        "zed",
        "STRASSE",
        "straße",
        "Straße",
        thirty + "b",
        thirty + "a",
        thirty,
        thirty + "a",
        thirty.left(29) + "y",
        QString::fromUtf16(u"\U00010400x"),
        QString::fromUtf16(u"\U00010428x"),
        QString::fromUtf16(u"\U00010400"),
        "Émile",
        "emile",
        "EMILE",
        "zz",
        "Zz",
        "abcd",
        "abcde",
        "abcdE",
        "abce",
        "abc",
        QString::fromUtf16(u"\u20ACuro"),
        QString::fromUtf16(u"\u2122"),
        "\x7F",
    };
    expectStableFoldedOrder(names);
  }

  /// Names of Windows-1252 bytes take the list's fast keys; their order must
  /// be the same: every byte alone, every byte after a common stem (so the
  /// euro and trade mark signs, ß, µ, Ÿ/ÿ, Š/š and the five undefined bytes
  /// meet the letters), ties in every case, and names alike for 7, 8, 9, 15,
  /// 16, 17 and 30 characters.
  void gameTextSortsAsTheFoldedTexts() {
    QStringList names;
    for (int byte = 0; byte < 256; ++byte) {
      const std::string one(1, static_cast<char>(byte));
      names << fb::platform::fromGameText(one) << fb::platform::fromGameText("MA" + one + "X");
    }
    for (const std::size_t length : {7, 8, 9, 15, 16, 17, 29, 30}) {
      const std::string stem(length, 'k');
      for (const char* tail : {"", "a", "A", "\x80", "\x99", "\xDF", "ss", "\x9F", "\xFF", "\x8A", "\x9A"}) {
        names << fb::platform::fromGameText(stem + tail) << fb::platform::fromGameText(stem.substr(1) + "K" + tail);
      }
    }
    for (const char* tie : {"SMITH JOHN", "smith john", "Smith John",
                            "STRA\xDF"
                            "E",
                            "STRASSE", "\x80URO", "\x80uro"})
      names << fb::platform::fromGameText(tie) << fb::platform::fromGameText(tie);
    expectStableFoldedOrder(names);
  }

private:
  static void expectStableFoldedOrder(const QStringList& names) {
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
      QCOMPARE(int(model.entry(row).recordNumber), expected[static_cast<std::size_t>(row)]);
      QCOMPARE(model.text(row).toString(), names[expected[static_cast<std::size_t>(row)]]);
    }
  }
};

QTEST_MAIN(NameListSortTest)
#include "tst_namelist_sort.moc"
