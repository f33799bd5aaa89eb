#include "form_layout.h"

#include <QGridLayout>
#include <QWidget>

void setFixedLayout(QWidget* form, QLayout* content, QSize drawnAt)
{
    // One cell whose minimum is the drawn size; the fixed-size constraint then
    // holds the window at the larger of that and the content's own needs.
    auto* frame = new QGridLayout(form);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addLayout(content, 0, 0);
    frame->setColumnMinimumWidth(0, drawnAt.width());
    frame->setRowMinimumHeight(0, drawnAt.height());
    frame->setSizeConstraint(QLayout::SetFixedSize);
    frame->activate();
}
