/*
 * Records what a painter draws on a RecordingDevice as a DrawingScript, then draws that script
 * again on another painter. The device hands QPainter its Engine. The Engine keeps the pen and
 * brush from each state update and turns every rectangle fill, text item and image into a Step.
 * Each Step points into the list of its kind and into a transform-and-clip State. Sizes and
 * resolutions come from a reference image of the requested size, so the sheet lays out as on a
 * real canvas of that size. `replay` walks the steps in order.
 */
#include "SheetRecorder.h"

#include <QPaintEngine>
#include <QPainter>

class RecordingDevice::Engine : public QPaintEngine {
public:
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Fills take their colour from the brush and texts from the pen, so those two are the only
    // parts of the state kept here; transform and clip are read from the painter at each step.
    void updateState(const QPaintEngineState& changed) override
    {
        if (changed.state() & QPaintEngine::DirtyPen)
            m_pen = changed.pen();
        if (changed.state() & QPaintEngine::DirtyBrush)
            m_brush = changed.brush();
    }

    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(DrawingScript::Kind::Fill, m_script.fills, DrawingScript::Fill{rects[i], m_brush.color()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(DrawingScript::Kind::Fill, m_script.fills,
                DrawingScript::Fill{rects[i].toAlignedRect(), m_brush.color()});
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QFont font = item.font();
        // A font seen before reuses its earlier index, so `fonts` holds each distinct font once
        // and texts refer to it by position.
        qsizetype index = m_script.fonts.indexOf(font);
        if (index < 0) {
            index = m_script.fonts.size();
            m_script.fonts.append(font);
        }
        add(DrawingScript::Kind::Text, m_script.texts,
            DrawingScript::Text{p, item.text(), int(index), m_pen.color()});
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override
    {
        add(DrawingScript::Kind::Picture, m_script.pictures, DrawingScript::Picture{target, image, source});
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    const DrawingScript& script() const { return m_script; }

private:
    template <typename T>
    void add(DrawingScript::Kind kind, QList<T>& list, const T& item)
    {
        // The index is the list's size before the append, so it is the new item's position: the
        // third fill gets 2.
        m_script.steps.append(DrawingScript::Step{kind, int(list.size()), currentState()});
        list.append(item);
    }

    int currentState()
    {
        DrawingScript::State now;
        now.transform = painter()->transform();
        now.clipped = painter()->hasClipping();
        // The clip's bounding rectangle is in logical coordinates; mapping it through the
        // transform gives the device-unit rectangle that State stores.
        if (now.clipped)
            now.clip = now.transform.mapRect(painter()->clipBoundingRect()).toRect();
        // Only the last entry is compared, so steps in a row under the same transform and clip
        // share one State, while a state that comes back after another is appended again.
        if (m_script.states.isEmpty() || !(m_script.states.last() == now))
            m_script.states.append(now);
        return int(m_script.states.size()) - 1;
    }

    QPen m_pen;
    QBrush m_brush;
    DrawingScript m_script;
};

RecordingDevice::RecordingDevice(QSize size)
    : m_reference(size, QImage::Format_ARGB32_Premultiplied)
    , m_engine(std::make_unique<Engine>())
{
}

RecordingDevice::~RecordingDevice() = default;

QPaintEngine* RecordingDevice::paintEngine() const { return m_engine.get(); }

const DrawingScript& RecordingDevice::script() const { return m_engine->script(); }

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_reference.width();
    case PdmHeight:
        return m_reference.height();
    case PdmWidthMM:
        // Pixels over dots per metre, in millimetres: 595 pixels at 2835 dots a metre gives
        // 209.88, rounded to 210.
        return qRound(m_reference.width() * 1000.0 / m_reference.dotsPerMeterX());
    case PdmHeightMM:
        return qRound(m_reference.height() * 1000.0 / m_reference.dotsPerMeterY());
    case PdmNumColors:
        return 0;
    case PdmDepth:
        return m_reference.depth();
    case PdmDpiX:
        return m_reference.logicalDpiX();
    case PdmDpiY:
        return m_reference.logicalDpiY();
    case PdmPhysicalDpiX:
        return m_reference.physicalDpiX();
    case PdmPhysicalDpiY:
        return m_reference.physicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

void replay(QPainter& painter, const DrawingScript& script)
{
    // No state has index -1, so the first step always sets the transform and clip.
    int state = -1;
    for (const DrawingScript::Step& step : script.steps) {
        if (step.state != state) {
            state = step.state;
            const DrawingScript::State& s = script.states[state];
            // Resetting first puts the recorded device-unit clip in place unmapped, because
            // setClipRect maps its rectangle through the current transform; the step's own
            // transform is applied only afterwards.
            painter.resetTransform();
            if (s.clipped)
                painter.setClipRect(s.clip);
            else
                painter.setClipping(false);
            painter.setTransform(s.transform);
        }
        switch (step.kind) {
        case DrawingScript::Kind::Fill: {
            const DrawingScript::Fill& f = script.fills[step.index];
            painter.fillRect(f.rect, f.colour);
            break;
        }
        case DrawingScript::Kind::Text: {
            const DrawingScript::Text& t = script.texts[step.index];
            painter.setFont(script.fonts[t.font]);
            painter.setPen(t.colour);
            painter.drawText(t.baseline, t.text);
            break;
        }
        case DrawingScript::Kind::Picture: {
            const DrawingScript::Picture& p = script.pictures[step.index];
            painter.drawImage(p.target, p.image, p.source);
            break;
        }
        }
    }
}
