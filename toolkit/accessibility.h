#pragma once

namespace vz {

// Gives the toolkit's own picture widgets what a screen reader needs: Qt
// knows them only as plain widgets, which it presents as nameless client
// areas. A TImage is presented as a picture (QAccessible::Graphic) and a
// TPaintBox as an animated picture (QAccessible::Animation); both take their
// name and description from the widget's accessibleName and
// accessibleDescription (or hint). Called by the widgets' constructors;
// installs Qt's factory once, later calls do nothing.
void registerAccessibleWidgets();

} // namespace vz
