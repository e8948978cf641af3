#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWidget>

struct AVFrame;
class QOpenGLShaderProgram;

// A video surface of the player view: where decoded pictures appear. It owns the picture it
// shows until the next one replaces it. Interface thread only.
class MVideo
{
public:
    virtual ~MVideo();
    // Moves the surface to pos in the player view and fixes its size (the letterboxed rectangle).
    virtual void Size(const QPoint &pos, const QSize &size) = 0;
    // width > 0: shows the surface black until the next picture; else hides it, keeping the picture.
    void Show(int width, int height);
    // Takes ownership of the frame, frees the previous one and repaints.
    virtual void Paint(AVFrame *frame) = 0;

    virtual QWidget *widget() = 0;
    bool gpu() const { return isGpu; }

protected:
    explicit MVideo(bool gpu) : isGpu(gpu) {}
    void take(AVFrame *frame);  // replaces the picture; logs the first one after Show
    void drop();

    AVFrame *picture = nullptr;
    int videoWidth = 0, videoHeight = 0;
    bool shown = false;  // no picture has arrived since Show
    bool isGpu;
};

// The painter surface: draws the ready-scaled RGB32 pictures of the filter graph in place.
class MVideoC : public QWidget, public MVideo
{
    Q_OBJECT

public:
    explicit MVideoC(QWidget *parent);
    void Size(const QPoint &pos, const QSize &size) override;
    void Paint(AVFrame *frame) override;
    QWidget *widget() override { return this; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect area;  // (0, 0) to (width - 1, height - 1)
};

// The GPU surface: uploads the decoder's 8-bit planar YUV 4:2:0 planes to three textures and
// converts colour in a fragment shader.
class MVideoG : public QOpenGLWidget, public MVideo, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    // The shaders' sources; the fragment shader's precision line is only for OpenGL ES.
    static const char *VertexShader;
    static QString FragmentShader(bool es, int vquality);

    MVideoG(QWidget *parent, int vquality);
    ~MVideoG() override;
    void Size(const QPoint &pos, const QSize &size) override;
    void Paint(AVFrame *frame) override;
    QWidget *widget() override { return this; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    int quality;
    QOpenGLShaderProgram *program = nullptr;
    GLuint textures[3] = {0, 0, 0};
};
