/*
 * Draws 4:2:0 pictures with OpenGL: the three planes go up as one-channel textures and the
 * fragment shader turns them into RGB. Paint() only stores the frame and asks for a repaint; the
 * upload and the drawing happen in paintGL(), where the widget's context is current. The program
 * made in initializeGL() is what marks the GL state as ready, for painting and for the clean-up.
 */
#include "mvideog.h"

#include "playback/playmath.h"
#include "playback/vgraph.h"

#include <QGenericMatrix>
#include <QOpenGLShaderProgram>
#include <QVector3D>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// Corners of a triangle strip that fills the view, paired by index with Texels. The first picture
// row has texture coordinate 0 and belongs at the top, so the bottom left corner (-1, -1) takes
// texel (0, 1). GL reads both arrays from this memory at draw time, so they must outlive the call
// that sets them.
const GLfloat Vertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
const GLfloat Texels[] = {0, 1, 1, 1, 0, 0, 1, 0};

} // namespace

const char *MVideoG::VertexShader =
    "attribute vec4 vIn;attribute vec2 tIn;varying vec2 tOut;void main(void) {gl_Position = vIn;tOut = tIn;}";

QString MVideoG::FragmentShader(bool es, int vquality)
{
    // Fragment shaders in OpenGL ES have no default float precision, so one must be named there: 3
    // gives lowp, 2 mediump, any other value highp.
    const QString precision = !es ? QString()
                                  : QStringLiteral("precision %1 float;")
                                        .arg(vquality == 3 ? QStringLiteral("lowp")
                                                           : vquality == 2 ? QStringLiteral("mediump")
                                                                           : QStringLiteral("highp"));
    // rgb = yuvMatrix × (samples − yuvOffset): the picture's matrix and range (PlayMath).
    return QStringLiteral("%1varying vec2 tOut;uniform sampler2D tY;uniform sampler2D tU;uniform sampler2D tV;"
                          "uniform mat3 yuvMatrix;uniform vec3 yuvOffset;"
                          "void main(void) {vec3 yuv = vec3(texture2D(tY, tOut).r, texture2D(tU, tOut).r, "
                          "texture2D(tV, tOut).r) - yuvOffset;"
                          "gl_FragColor = vec4(clamp(yuvMatrix * yuv, 0.0, 1.0), 1);}")
        .arg(precision);
}

MVideoG::MVideoG(QWidget *parent, int vquality) : QOpenGLWidget(parent), MVideo(true), quality(vquality)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    lower();
    hide();
}

MVideoG::~MVideoG()
{
    // Null until initializeGL() has run, and then there is nothing in GL to delete. Deleting the
    // textures needs the context current, which it is not by itself in a destructor.
    if (program) {
        makeCurrent();
        glDeleteTextures(3, textures);
        delete program;
        doneCurrent();
    }
}

void MVideoG::Size(const QPoint &pos, const QSize &size)
{
    move(pos);
    setFixedSize(size);
}

void MVideoG::Paint(AVFrame *frame)
{
    // If several frames arrive before Qt paints, only the last is drawn, as each take() frees the
    // one before.
    take(frame);
    update();
}

void MVideoG::initializeGL()
{
    // Has to come before the first gl call, which goes through the functions resolved here.
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);
    program = new QOpenGLShaderProgram(this);
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader);
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader(context()->isOpenGLES(), quality));
    // Attribute locations take effect at link time, so they are bound before link(); 0 and 1 are
    // the indices used for the arrays below.
    program->bindAttributeLocation("vIn", 0);
    program->bindAttributeLocation("tIn", 1);
    program->link();
    program->bind();
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, Vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, Texels);
    glEnableVertexAttribArray(1);
    glGenTextures(3, textures);
    const char *samplers[] = {"tY", "tU", "tV"};
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        // Only level 0 is ever uploaded, and the default minifying filter expects mipmaps, so a
        // filter without them is needed.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        program->setUniformValue(samplers[i], i);
    }
    glClearColor(0, 0, 0, 0);
}

void MVideoG::resizeGL(int w, int h) { glViewport(0, 0, w, h ? h : 1); }

void MVideoG::paintGL()
{
    // The depth test is on and the rectangle always lies at the same depth, so with an old depth
    // buffer a new picture could fail the test.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Only 8-bit planar 4:2:0 pictures are uploaded (what the H.264 decoder gives this surface).
    if (!picture || !program ||
        (picture->format != AV_PIX_FMT_YUV420P && picture->format != AV_PIX_FMT_YUVJ420P)) {
        glClearColor(0, 0, 0, 0);
        return;
    }
    // The program and the vertex arrays may have been unbound by the widget's compositing.
    program->bind();
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, Vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, Texels);
    glEnableVertexAttribArray(1);
    // Rows are taken at their exact byte length: with the default alignment of 4, a stride of 427
    // would be read as 428.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        // The colour planes have half the size each way: 1280x720 brings two planes of 640x360.
        const int w = i == 0 ? picture->width : picture->width / 2;
        const int h = i == 0 ? picture->height : picture->height / 2;
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        // A decoder's rows may be padded beyond the width. The row length counts pixels, which
        // here are one byte each, so linesize fits as it is.
        glPixelStorei(0x0CF2 /* GL_UNPACK_ROW_LENGTH */, picture->linesize[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, picture->data[i]);
    }
    // The row length is state of the context; 0 makes later uploads use their own width again.
    glPixelStorei(0x0CF2, 0);
    const PlayMath::YuvToRgb c = PlayMath::ShaderCoefficients(VGraph::PictureColour(
        picture->colorspace, picture->color_range, picture->format, picture->width, picture->height));
    program->setUniformValue("yuvMatrix", QMatrix3x3(c.matrix));
    program->setUniformValue("yuvOffset", QVector3D(c.offset[0], c.offset[1], c.offset[2]));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
