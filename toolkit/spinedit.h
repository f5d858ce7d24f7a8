#pragma once

#include <QAbstractSpinBox>
#include <QString>

#include <optional>

namespace vz {

// A whole-number spin field whose text is the model. The text keeps what the
// user typed or pasted; the value follows it by fixed rules:
// - typed characters other than digits, "+" and "-" are dropped (editing,
//   clipboard and select-all keys still work); pasting can put any text in;
// - every change of the text recomputes the value before `change` is
//   emitted: a text that reads as a number (locale decimal notation, no
//   thousands separator) gives that number limited to the range and rounded
//   half to even; any other text keeps the previous value;
// - the arrows, the Up/Down keys and a notch of the wheel step the value by
//   one and rewrite the text; at a limit they change nothing; Page Up/Down
//   do not step;
// - losing the focus, other than to the menu bar or a menu, rewrites the
//   text to show the value;
// - setText() with the text the field already shows does nothing; any other
//   text emits `change` exactly once, before setText() returns.
class TSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ value WRITE setValue)
    // The names under which Qt's accessibility reads a spin box's range.
    Q_PROPERTY(int minimum READ minValue STORED false)
    Q_PROPERTY(int maximum READ maxValue STORED false)
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    int minValue() const { return m_min; }
    void setMinValue(int min);
    int maxValue() const { return m_max; }
    void setMaxValue(int max);

    int value() const { return m_value; }
    // Shows `value`, limited to the range, as the text.
    void setValue(int value);

    QString Text() const;
    void setText(const QString &text);

    // The value `text` gives in the range [min, max], or nothing when it does
    // not read as a number in `locale`'s notation.
    static std::optional<int> valueOfText(const QString &text, int min, int max,
                                          const QLocale &locale);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

signals:
    // After every change of the text, whatever caused it.
    void change();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void textChangedTo(const QString &text);

    int m_min = 1;
    int m_max = 999;
    int m_value = 50;
    int m_wheelDelta = 0;
};

} // namespace vz
