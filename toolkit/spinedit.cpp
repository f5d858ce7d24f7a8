#include "spinedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vz {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Keys whose character the field accepts besides digits, "+" and "-".
bool isAllowedControlKey(QKeyEvent *event)
{
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Tab
        || event->key() == Qt::Key_Backtab || event->matches(QKeySequence::Copy)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::SelectAll);
}

} // namespace

TSpinEdit::TSpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    lineEdit()->setText(QString::number(m_value));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::textChangedTo);
}

void TSpinEdit::setMinValue(int min)
{
    m_min = min;
    m_max = std::max(m_max, m_min);
    m_value = std::clamp(m_value, m_min, m_max);
}

void TSpinEdit::setMaxValue(int max)
{
    m_max = max;
    m_min = std::min(m_min, m_max);
    m_value = std::clamp(m_value, m_min, m_max);
}

void TSpinEdit::setValue(int value)
{
    setText(QString::number(std::clamp(value, m_min, m_max)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::setText(const QString &text)
{
    // QLineEdit emits textChanged synchronously, and nothing for equal text.
    lineEdit()->setText(text);
}

std::optional<int> TSpinEdit::valueOfText(const QString &text, int min, int max,
                                          const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    const QString point = locale.decimalPoint();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        negative = trimmed[i++] == u'-';

    QString whole;
    while (i < trimmed.size() && isAsciiDigit(trimmed[i]))
        whole += trimmed[i++];
    QString fraction;
    if (!point.isEmpty() && QStringView(trimmed).sliced(i).startsWith(point)) {
        i += point.size();
        while (i < trimmed.size() && isAsciiDigit(trimmed[i]))
            fraction += trimmed[i++];
    }
    if (i != trimmed.size() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;

    // Leading zeros say nothing; a whole part of five or more digits is far
    // outside any range this field serves, so it is not converted at all.
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    double number;
    if (whole.size() > 9) {
        number = std::numeric_limits<double>::infinity();
    } else {
        const QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.'
            + fraction.left(32) + u'0';
        number = plain.toDouble();
    }
    if (negative)
        number = -number;
    const double limited = std::clamp(number, double(min), double(max));
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return int(std::nearbyint(limited));
}

void TSpinEdit::textChangedTo(const QString &text)
{
    if (const std::optional<int> value = valueOfText(text, m_min, m_max, locale()))
        m_value = *value;
    emit change();
}

void TSpinEdit::stepBy(int steps)
{
    const int stepped = int(std::clamp<qint64>(qint64(m_value) + steps, m_min, m_max));
    if (stepped == m_value)
        return;
    setText(QString::number(stepped));
    lineEdit()->selectAll();
}

QValidator::State TSpinEdit::validate(QString &, int &) const
{
    // Any text may stand in the field; the value rules decide what it means.
    return QValidator::Acceptable;
}

void TSpinEdit::fixup(QString &) const
{
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (m_value < m_max)
        enabled |= StepUpEnabled;
    if (m_value > m_min)
        enabled |= StepDownEnabled;
    return enabled;
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool producesCharacter = !typed.isEmpty();
    if (producesCharacter && !isAllowedControlKey(event)) {
        const bool accepted = std::all_of(typed.begin(), typed.end(), [](QChar c) {
            return isAsciiDigit(c) || c == u'+' || c == u'-';
        });
        if (!accepted) {
            event->accept();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    setText(QString::number(m_value));
}

} // namespace vz
