#pragma once

#include <QString>

#include <stdexcept>

namespace vz {

// Base of every error the toolkit raises. Handlers let these escape; the
// application's default handler shows the message and the program goes on.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

// A named resource is not registered.
class EResNotFound : public Exception
{
public:
    using Exception::Exception;
};

// A picture cannot be made from the data it was given.
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};

// The platform refused a resource such as a timer.
class EOutOfResources : public Exception
{
public:
    using Exception::Exception;
};

} // namespace vz
