// The store of named resources: tags stored upper-cased, lookup by whole name
// with ASCII letters compared without regard to case.

#include "toolkit/resourcestore.h"

#include <QTest>

// The same few resource names serve throughout, chosen so that near misses of a stored name are
// likely to be told apart from real matches.
class TestResourceStore : public QObject
{
    Q_OBJECT

private slots:
    void addKeepsOrderAndUpperCasesTheTag()
    {
        vz::ResourceStore store;
        store.Add("aura1-l1", "png", "one");
        store.Add("Photo", ".jpg", "two");
        store.Add("aura1-l1", "Png", "three"); // no check for an existing name

        const auto &entries = store.entries();
        QCOMPARE(entries.size(), std::size_t(3));
        QCOMPARE(entries[0].name, QByteArray("aura1-l1"));
        QCOMPARE(entries[0].type, QByteArray("PNG"));
        QCOMPARE(entries[1].name, QByteArray("Photo"));
        // Only the letters change: the leading dot stays part of the tag, so ".jpg" is kept as
        // ".JPG" and not as "JPG".
        QCOMPARE(entries[1].type, QByteArray(".JPG"));
        QCOMPARE(entries[2].type, QByteArray("PNG"));
        // The first and third entries share name and tag, so the bytes prove that the second Add
        // appended an entry instead of replacing the first.
        QCOMPARE(entries[2].bytes, QByteArray("three"));
    }

    void find_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("found"); // empty: none

        QTest::newRow("exact") << QByteArray("aura1-l1") << QByteArray("aura1-l1");
        QTest::newRow("all upper case") << QByteArray("AURA1-L1") << QByteArray("aura1-l1");
        QTest::newRow("first letter upper") << QByteArray("Blindspotr2") << QByteArray("blindspotr2");
        QTest::newRow("prefix") << QByteArray("aura1-l") << QByteArray();
        QTest::newRow("longer") << QByteArray("aura1-l12") << QByteArray();
        QTest::newRow("leading space") << QByteArray(" aura1-l1") << QByteArray();
        QTest::newRow("hyphen is not folded") << QByteArray("aura1_l1") << QByteArray();
        // Only ASCII letters fold: 0xC1 is not "a" upper-cased.
        QTest::newRow("non-ASCII byte") << QByteArray("\xc1ura1-l1") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void find()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, found);

        vz::ResourceStore store;
        // "aura1-l" begins the first two names, and "aura1-l12" extends the first and begins the
        // second. A lookup that compared only a common beginning would find an entry where the
        // table expects none.
        store.Add("aura1-l1", "PNG", "a");
        store.Add("aura1-l12x", "PNG", "b");
        store.Add("blindspotr2", "PNG", "c");

        const vz::ResourceEntry *entry = store.Find(name);
        if (found.isEmpty()) {
            QVERIFY2(!entry, entry ? entry->name.constData() : "");
        } else {
            QVERIFY(entry);
            // The stored spelling comes back, not the requested one: asking for "AURA1-L1" yields
            // "aura1-l1".
            QCOMPARE(entry->name, found);
        }
    }
};

QTEST_GUILESS_MAIN(TestResourceStore)
#include "tst_resourcestore.moc"
