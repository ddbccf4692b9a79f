// Connections the check refuses (lines 4 to 10) and lets through (from line 11 on).
void TfrmPlantada::construye()
{
    connect(bAceptar, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    connect(grTabla, &ui::DBGrid::doubleClicked, this, &TfrmPlantada::grTablaDblClick);
    QObject::connect(accion, &QAction::triggered, this, [this] {
        imprime(QStringLiteral("a, b)"));
    });
    connect(tabla, &QTabWidget::currentChanged, this, [this] { ui::Guarded([this] { pagina(); }); });
    connect(casilla, &QCheckBox::toggled, this, [this](bool on) { marca(on); });
    connect(bCerrar, &QPushButton::clicked, this, &QWidget::close);
    ui::Enlaza(bBuscar, [this] { bBuscarClick(); });
    ui::Enlaza(lista, &QComboBox::activated, this, [this](int i) { elige(i); });
    connect(edit, &QLineEdit::textChanged, this, [this] { marca(); });
    // connect(b, &QPushButton::clicked, this, [this] { x(); });
    const char *texto = "connect(b, &QPushButton::clicked, this, [this] { x(); })";
}
