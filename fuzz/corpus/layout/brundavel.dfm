object Varnex: TVarnex
  Left = 11
  Top = 107
  BorderStyle = bsDialog
  Caption = 'Quembrel'
  ClientHeight = 383
  ClientWidth = 770
  Color = clBlack
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Icon.Data = ':/ui/quembrel.ico'
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 16
    Top = 64
    Width = 157
    Height = 13
    Hint = 'Amount of the phases, m, pieces (usually 2)'
    Caption = 'Amount of the phases, m, pieces '
    Color = clLime
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label2: TLabel
    Left = 16
    Top = 88
    Width = 275
    Height = 13
    Hint = 'The frequency to pulsations of the main harmonica, fc, Hz.'
    Caption = 'The frequency to pulsations of the main harmonica, fc, Hz.'
    Color = clLime
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label3: TLabel
    Left = 16
    Top = 112
    Width = 422
    Height = 13
    Hint = 'The amplitude of the main harmonica to pulsations of the voltage at the input filter, Em1, V'
    Caption = 'The amplitude of the main harmonica to pulsations of the voltage at the input filter, Em1, V'
    Color = clLime
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label4: TLabel
    Left = 16
    Top = 136
    Width = 268
    Height = 13
    Hint = 'Constant forming unbent voltages at the input filter, Eo, V'
    Caption = 'Constant forming unbent voltages at the input filter, Eo, V'
    Color = clLime
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label5: TLabel
    Left = 16
    Top = 160
    Width = 203
    Height = 13
    Hint = 'Factor of the smoothing of the filter, q, units'
    Caption = 'Factor of the smoothing of the filter, q, units'
    Color = clLime
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label6: TLabel
    Left = 16
    Top = 184
    Width = 115
    Height = 13
    Hint = 'Current of the load, In, A'
    Caption = 'Current of the load, In, A'
    Color = clLime
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label7: TLabel
    Left = 16
    Top = 248
    Width = 148
    Height = 13
    Hint = 'Resistance of the load, Rn, Om'
    Caption = 'Resistance of the load, Rn, Om'
    Color = clAqua
    ParentColor = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label8: TLabel
    Left = 16
    Top = 272
    Width = 225
    Height = 13
    Hint = 'Minimum importance of the inductance L1, mkH'
    Caption = 'Minimum importance of the inductance L1, mkH'
    Color = clAqua
    ParentColor = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label9: TLabel
    Left = 16
    Top = 296
    Width = 181
    Height = 13
    Hint = 'Minimum importance capacity C1, mkF'
    Caption = 'Minimum importance capacity C1, mkF'
    Color = clAqua
    ParentColor = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label10: TLabel
    Left = 16
    Top = 320
    Width = 217
    Height = 13
    Hint = 'Own resonance frequency of the filter, Ff, kHz'
    Caption = 'Own resonance frequency of the filter, Ff, kHz'
    Color = clAqua
    ParentColor = False
    ParentShowHint = False
    ShowHint = True
  end
  object Image1: TImage
    Left = 480
    Top = 216
    Width = 273
    Height = 161
    Cursor = crCross
    Hint = 'Scheme smoothing LC-filter'
    Align = alCustom
    ParentShowHint = False
    Picture.Data = ':/ui/circuit.bmp'
    ShowHint = True
  end
  object L: TLabel
    Left = 352
    Top = 248
    Width = 3
    Height = 15
    Hint = 'Result calculation'
    Color = clYellow
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object L2: TLabel
    Left = 352
    Top = 272
    Width = 3
    Height = 15
    Hint = 'Result calculation'
    Color = clYellow
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object L3: TLabel
    Left = 352
    Top = 296
    Width = 3
    Height = 15
    Hint = 'Result calculation'
    Color = clYellow
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object L4: TLabel
    Left = 352
    Top = 320
    Width = 3
    Height = 15
    Hint = 'Result calculation'
    Color = clYellow
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object Label11: TLabel
    Left = 248
    Top = 80
    Width = 218
    Height = 2
    AutoSize = False
    Color = clFuchsia
    ParentColor = False
  end
  object Label12: TLabel
    Left = 352
    Top = 103
    Width = 114
    Height = 2
    AutoSize = False
    Caption = ' '
    Color = clFuchsia
    ParentColor = False
  end
  object Label13: TLabel
    Left = 192
    Top = 199
    Width = 272
    Height = 2
    AutoSize = False
    Caption = ' '
    Color = clFuchsia
    ParentColor = False
  end
  object Label14: TLabel
    Left = 280
    Top = 175
    Width = 186
    Height = 2
    AutoSize = False
    Caption = ' '
    Color = clFuchsia
    ParentColor = False
  end
  object Label15: TLabel
    Left = 208
    Top = 261
    Width = 129
    Height = 2
    AutoSize = False
    Caption = ' '
    Color = clFuchsia
    ParentColor = False
  end
  object Label16: TLabel
    Left = 288
    Top = 284
    Width = 49
    Height = 2
    AutoSize = False
    Caption = ' '
    Color = clFuchsia
    ParentColor = False
  end
  object Label17: TLabel
    Left = 248
    Top = 308
    Width = 89
    Height = 2
    AutoSize = False
    Caption = ' '
    Color = clFuchsia
    ParentColor = False
  end
  object Label18: TLabel
    Left = 280
    Top = 332
    Width = 57
    Height = 2
    AutoSize = False
    Caption = ' '
    Color = clFuchsia
    ParentColor = False
  end
  object Label19: TLabel
    Left = 344
    Top = 151
    Width = 122
    Height = 2
    AutoSize = False
    Caption = ' '
    Color = clFuchsia
    ParentColor = False
  end
  object StaticText1: TStaticText
    Left = 128
    Top = 18
    Width = 521
    Height = 39
    Cursor = crCross
    Hint = 'Quembrel'
    Alignment = taCenter
    AutoSize = False
    BevelKind = bkSoft
    BevelOuter = bvRaised
    BorderStyle = sbsSingle
    Caption = 'Quembrel'
    Color = clRed
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clBlue
    Font.Height = -24
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold, fsUnderline]
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 0
  end
  object Edit1: TEdit
    Left = 480
    Top = 64
    Width = 97
    Height = 23
    Hint = 'The input data'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 1
    Text = '0'
  end
  object Edit2: TEdit
    Left = 480
    Top = 88
    Width = 97
    Height = 23
    Hint = 'The input data'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 2
    Text = '0'
  end
  object Edit3: TEdit
    Left = 480
    Top = 112
    Width = 97
    Height = 23
    Hint = 'The input data'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 3
    Text = '0'
  end
  object Edit4: TEdit
    Left = 480
    Top = 136
    Width = 97
    Height = 23
    Hint = 'The input data'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 4
    Text = '0'
  end
  object Edit5: TEdit
    Left = 480
    Top = 160
    Width = 97
    Height = 23
    Hint = 'The input data'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 5
    Text = '0'
  end
  object Edit6: TEdit
    Left = 480
    Top = 184
    Width = 97
    Height = 23
    Hint = 'The input data'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Times New Roman'
    Font.Style = [fsBold]
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 6
    Text = '0'
  end
  object BitBtn1: TBitBtn
    Left = 592
    Top = 72
    Width = 161
    Height = 57
    Cursor = crHandPoint
    Hint = 'Calculate! For reception of the faithfull result it is necessary to fill all input data.'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 7
    OnClick = BitBtn1Click
    Glyph.Data = ':/ui/calculate.bmp'
  end
  object BitBtn2: TBitBtn
    Left = 608
    Top = 144
    Width = 129
    Height = 57
    Cursor = crHandPoint
    Hint = 'Output from program'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 8
    OnClick = BitBtn2Click
    Glyph.Data = ':/ui/close.bmp'
  end
end
