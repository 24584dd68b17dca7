/*
 * Turns QPainter calls into SVG text written straight to an output device. A painter started on
 * svg_stream gets its engine: begin writes the header and opens a group of defaults, each state
 * change closes the previous state's group and opens another, drawing calls add elements to the
 * open group, and end closes what is open and flushes. The text stream's status is the shared
 * error flag: once it is not Ok, state changes and drawing calls return without writing, and end
 * returns false. Drawing therefore relies on updateState having run first, which QPainter sees to.
 */
#include "widgets_05/pictures/svg_stream.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextStream>

namespace {

// Ties pixels to physical size: 720 pixels are 720 * 25.4 / 72 = 254 mm. The header and metric()
// must both use it, or the painter and the file would disagree about the size.
constexpr int dots_per_inch = 72;

// Perspective is left out because updateState writes a six-number matrix, which can hold only
// affine transforms.
QPaintEngine::PaintEngineFeatures svg_features() {
  return QPaintEngine::PaintEngineFeatures(
      QPaintEngine::AllFeatures & ~QPaintEngine::PerspectiveTransform &
      ~QPaintEngine::ConicalGradientFill & ~QPaintEngine::PorterDuff);
}

// The text as XML character data: markup escaped, and every character that XML cannot hold
// even escaped (a control character but tab, line feed and carriage return; a lone surrogate;
// U+FFFE and U+FFFF) replaced by U+FFFD, as a reader shows a character it cannot read.
QString xml_text(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A valid pair is copied whole and skipped over before the single-unit test, which would
    // otherwise reject each half as a surrogate.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      kept += c;
      kept += text[++i];
      continue;
    }
    // From here `u` stands alone: 'a', U+0001, 'b' becomes 'a', U+FFFD, 'b', keeping the length
    // unchanged.
    const char16_t u = c.unicode();
    const bool allowed = (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r') &&
                         !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF;
    kept += allowed ? c : QChar(QChar::ReplacementCharacter);
  }
  // Escaping comes last, so the filter sees raw characters: "a<b" becomes "a&lt;b".
  return kept.toHtmlEscaped();
}

}  // namespace

// Writes through a QTextStream on the output device, which formats numbers as the toolkit's
// generator does and keeps only its small buffer.
class svg_stream_engine : public QPaintEngine {
 public:
  svg_stream_engine(QIODevice& out, QSize size, const QString& title)
      : QPaintEngine(svg_features()), out_(&out), size_(size), title_(title) {}

  // Nothing here resets after_first_state_, so one engine serves one painting.
  bool begin(QPaintDevice*) override {
    write_header();
    return out_.status() == QTextStream::Ok;
  }
  bool end() override {
    // When nothing set a state, no state group is open and only the defaults' group is closed,
    // which keeps the tags balanced.
    if (after_first_state_) out_ << "</g>\n";  // the last state's group
    out_ << "</g>\n"                           // the defaults' group
         << "</svg>\n";
    // Must come before the status is read: text still in the buffer has not reached the device, so
    // a failure of the last write shows only after the flush.
    out_.flush();
    return out_.status() == QTextStream::Ok;
  }
  Type type() const override { return QPaintEngine::SVG; }

  void updateState(const QPaintEngineState& state) override;
  void drawRects(const QRectF* rects, int count) override;
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
  void drawPath(const QPainterPath& path) override;
  void drawTextItem(const QPointF& at, const QTextItem& item) override;
  void drawImage(const QRectF& r, const QImage& image, const QRectF&,
                 Qt::ImageConversionFlags) override;
  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    drawImage(r, pixmap.toImage(), source, Qt::AutoColor);
  }

 private:
  void write_header();
  void write_brush(const QBrush& brush);
  void write_pen(const QPen& pen);
  void write_font(const QFont& font);
  // A cosmetic pen keeps its width whatever the transform. SVG scales strokes with the group's
  // matrix unless told not to, hence the non-scaling value. `state` is the painter's current
  // state, held by the base class.
  const char* vector_effect() const {
    return state->pen().isCosmetic() ? "non-scaling-stroke" : "none";
  }
  // Once a write has failed the text stream keeps whatever it is given in memory, so drawing
  // stops there; the saver reports the failure.
  bool stopped() const { return out_.status() != QTextStream::Ok; }

  QTextStream out_;
  QSize size_;
  QString title_;
  QPen pen_;  // a text is filled with the pen's colour
  // True once a state group is open, which tells updateState and end that there is one to close.
  bool after_first_state_ = false;
};

void svg_stream_engine::write_header() {
  const qreal width_mm = size_.width() * 25.4 / dots_per_inch;
  const qreal height_mm = size_.height() * 25.4 / dots_per_inch;
  out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg"
       << " width=\"" << width_mm << "mm\" height=\"" << height_mm << "mm\"\n"
       << " viewBox=\"0 0 " << size_.width() << ' ' << size_.height() << "\"\n"
       << " xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
          " version=\"1.2\" baseProfile=\"tiny\">\n";
  if (!title_.isEmpty()) out_ << "<title>" << xml_text(title_) << "</title>\n";
  // Presentation defaults for the whole drawing. The state groups sit inside this group and
  // override what they set.
  out_ << "<desc>Generated with Qt</desc>\n"
       << "<defs>\n</defs>\n"
       << "<g fill=\"none\" stroke=\"black\" stroke-width=\"1\" fill-rule=\"evenodd\" "
          "stroke-linecap=\"square\" stroke-linejoin=\"bevel\" >\n\n";
}

// The whole graphics state in a new group, every time, as the toolkit's generator writes it.
void svg_stream_engine::updateState(const QPaintEngineState& state) {
  if (stopped()) return;
  // State groups are siblings, never nested, so a transform or opacity does not pile up on the one
  // before. This is also why each group has to state everything again.
  if (after_first_state_) out_ << "</g>\n\n";
  out_ << "<g ";
  write_brush(state.brush());
  write_pen(state.pen());
  const QTransform m = state.transform();
  out_ << "transform=\"matrix(" << m.m11() << ',' << m.m12() << ',' << m.m21() << ',' << m.m22()
       << ',' << m.dx() << ',' << m.dy() << ")\"\n";
  write_font(state.font());
  // Opacity is left out when it is practically 1, the value SVG assumes; the comparison is against
  // zero because qFuzzyIsNull tests closeness to zero.
  if (!qFuzzyIsNull(state.opacity() - 1)) out_ << "opacity=\"" << state.opacity() << "\" ";
  out_ << ">\n";
  after_first_state_ = true;
}

// Solid fills only, which is all the canvas paints; another brush is filled with its colour.
void svg_stream_engine::write_brush(const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) {
    out_ << "fill=\"none\" ";
    return;
  }
  // name() gives only #rrggbb, so alpha travels separately: red with alpha 128 becomes "#ff0000"
  // with an opacity of about 0.502.
  out_ << "fill=\"" << brush.color().name() << "\" fill-opacity=\"" << brush.color().alphaF()
       << "\" ";
}

void svg_stream_engine::write_pen(const QPen& pen) {
  // Stored before the early return, so that drawTextItem also learns of a NoPen and skips the
  // text.
  pen_ = pen;
  if (pen.style() == Qt::NoPen) {
    out_ << "stroke=\"none\" ";
    return;
  }
  out_ << "stroke=\"" << pen.color().name() << "\" stroke-opacity=\"" << pen.color().alphaF()
       << "\" ";
  if (pen.style() != Qt::SolidLine) {
    // Qt measures dashes in pen widths, SVG in user units: pattern 4,2 with width 2 is written as
    // 8,4. Width 0 means a one-pixel line and counts as 1; multiplying by 0 would wipe out the
    // dashes.
    const qreal width = pen.widthF() == 0 ? 1 : pen.widthF();
    out_ << "stroke-dasharray=\"";
    const QList<qreal> pattern = pen.dashPattern();
    for (qsizetype i = 0; i < pattern.size(); ++i) out_ << (i ? "," : "") << pattern[i] * width;
    out_ << "\" stroke-dashoffset=\"" << pen.dashOffset() * width << "\" ";
  }
  out_ << "stroke-width=\"" << (pen.widthF() == 0 ? 1 : pen.widthF()) << "\" ";
  switch (pen.capStyle()) {
    case Qt::FlatCap:
      out_ << "stroke-linecap=\"butt\" ";
      break;
    case Qt::RoundCap:
      out_ << "stroke-linecap=\"round\" ";
      break;
    default:
      out_ << "stroke-linecap=\"square\" ";
      break;
  }
  switch (pen.joinStyle()) {
    case Qt::MiterJoin:
    case Qt::SvgMiterJoin:
      out_ << "stroke-linejoin=\"miter\" stroke-miterlimit=\"" << pen.miterLimit() << "\" ";
      break;
    case Qt::RoundJoin:
      out_ << "stroke-linejoin=\"round\" ";
      break;
    default:
      out_ << "stroke-linejoin=\"bevel\" ";
      break;
  }
}

void svg_stream_engine::write_font(const QFont& font) {
  // pixelSize() is -1 for a font set in points. At 72 dots per inch a point is one unit, so 12
  // points and 12 pixels both give 12.
  const qreal size =
      font.pixelSize() == -1 ? font.pointSizeF() * dots_per_inch / 72 : qreal(font.pixelSize());
  out_ << "font-family=\"" << font.family() << "\" font-size=\"" << size << "\" font-weight=\""
       << font.weight() << "\" font-style=\""
       << (font.style() == QFont::StyleItalic ? "italic" : "normal") << "\" \n";
}

void svg_stream_engine::drawRects(const QRectF* rects, int count) {
  if (stopped()) return;
  for (int i = 0; i < count; ++i) {
    // SVG does not allow a negative width or height. A rectangle at x 10 with width -4 is written
    // as x 6, width 4.
    const QRectF r = rects[i].normalized();
    out_ << "<rect";
    if (state->pen().isCosmetic()) out_ << " vector-effect=\"non-scaling-stroke\"";
    out_ << " x=\"" << r.x() << "\" y=\"" << r.y() << "\" width=\"" << r.width() << "\" height=\""
         << r.height() << "\"/>\n";
  }
}

// Lines arrive here too: the base class's drawLines passes each one on as a two-point polyline, so
// (0,0) to (10,5) gives the points "0,0 10,5 ".
void svg_stream_engine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
  if (stopped()) return;
  if (mode != PolylineMode) {
    // Reads the first point before looking at `count`, so a closed polygon must have at least one
    // point.
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i) path.lineTo(points[i]);
    // Adds a line back to the start when the last point differs from it, so the triangle (0,0),
    // (4,0), (4,3) comes out as "M0,0 L4,0 L4,3 L0,0".
    path.closeSubpath();
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    drawPath(path);
    return;
  }
  // An open line has no inside, so fill="none" overrides the brush colour inherited from the
  // group.
  out_ << "<polyline fill=\"none\" vector-effect=\"" << vector_effect() << "\" points=\"";
  for (int i = 0; i < count; ++i) out_ << points[i].x() << ',' << points[i].y() << ' ';
  out_ << "\" />\n";
}

void svg_stream_engine::drawPath(const QPainterPath& path) {
  if (stopped()) return;
  out_ << "<path vector-effect=\"" << vector_effect() << "\" fill-rule=\""
       << (path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero") << "\" d=\"";
  const int count = path.elementCount();
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    if (e.type == QPainterPath::MoveToElement)
      out_ << 'M' << e.x << ',' << e.y;
    else if (e.type == QPainterPath::LineToElement)
      out_ << 'L' << e.x << ',' << e.y;
    else if (e.type == QPainterPath::CurveToElement) {
      out_ << 'C' << e.x << ',' << e.y;
      // A cubic curve is stored as one CurveToElement followed by data elements for its other
      // points. From (0,0) with controls (1,2) and (3,2) to (4,0) the path reads "M0,0 C1,2 3,2
      // 4,0".
      while (i + 1 < count && path.elementAt(i + 1).type == QPainterPath::CurveToDataElement) {
        ++i;
        out_ << ' ' << path.elementAt(i).x << ',' << path.elementAt(i).y;
      }
    }
    // The inner loop has moved `i` to the curve's last element, so a curve at the end of the path
    // gets no trailing space.
    if (i != count - 1) out_ << ' ';
  }
  out_ << "\"/>\n";
}

void svg_stream_engine::drawTextItem(const QPointF& at, const QTextItem& item) {
  // Text takes its colour from the pen, so without a pen there is nothing to show.
  if (stopped() || pen_.style() == Qt::NoPen) return;
  // The fill is the pen's colour and stroke="none" cancels the group's stroke, which would
  // otherwise outline the letters. Preserved space keeps runs of blanks from collapsing.
  out_ << "<text fill=\"" << pen_.color().name() << "\" fill-opacity=\"" << pen_.color().alphaF()
       << "\" stroke=\"none\" xml:space=\"preserve\" x=\"" << at.x() << "\" y=\"" << at.y()
       << "\" ";
  // The item's own font is put on the element and takes precedence over the group's.
  write_font(item.font());
  out_ << " >" << xml_text(item.text()) << "</text>\n";
}

void svg_stream_engine::drawImage(const QRectF& r, const QImage& image, const QRectF&,
                                  Qt::ImageConversionFlags) {
  if (stopped()) return;
  // The image is encoded whole in memory and embedded as base64, so the SVG needs no second file.
  // preserveAspectRatio="none" lets it stretch to fill `r` exactly.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  out_ << "<image x=\"" << r.x() << "\" y=\"" << r.y() << "\" width=\"" << r.width()
       << "\" height=\"" << r.height() << "\" preserveAspectRatio=\"none\" "
       << "xlink:href=\"data:image/png;base64," << png.toBase64() << "\" />\n";
}

svg_stream::svg_stream(QIODevice& out, QSize size, const QString& title)
    : engine_(std::make_unique<svg_stream_engine>(out, size, title)), size_(size) {}

// Defined here, where svg_stream_engine is a complete type; unique_ptr cannot delete it from the
// header, which only declares it.
svg_stream::~svg_stream() = default;

// The same engine on every call, owned by this device, so a painter must end before the device is
// destroyed.
QPaintEngine* svg_stream::paintEngine() const { return engine_.get(); }

// QPainter lays out by these answers. Millimetres are whole numbers here, so 100 pixels report 35
// although the header writes about 35.28.
int svg_stream::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      return qRound(size_.width() * 25.4 / dots_per_inch);
    case PdmHeightMM:
      return qRound(size_.height() * 25.4 / dots_per_inch);
    case PdmDepth:
      return 32;
    case PdmNumColors:
      return 0x7fffffff;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      // Matches write_font: a 12-point font is laid out at 12 units and written as size 12.
      return dots_per_inch;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(devicePixelRatioFScale());
    default:
      return 0;
  }
}
