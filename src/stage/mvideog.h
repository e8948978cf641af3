#pragma once

#include "mvideo.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QString>

class QOpenGLShaderProgram;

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
