// The application font scaled for the life of the object, so that a test can
// lay windows out at a larger font; the forms are made again under it.
#pragma once

#include <QApplication>
#include <QFont>

class ScaledFont {
public:
    explicit ScaledFont(double factor) : saved_(QApplication::font())
    {
        QFont font = saved_;
        font.setPointSizeF(saved_.pointSizeF() * factor);
        QApplication::setFont(font);
    }
    ~ScaledFont() { QApplication::setFont(saved_); }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

private:
    QFont saved_;
};
