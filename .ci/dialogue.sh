# The short dialogue that the package and the installer checks hold with each installed
# program, sourced by them: `gbk` writes its UTF-8 argument as GBK, and `dialogue_answers`
# and `dialogue_output` give the answers (entry of one record, settlement, leaving) and
# the exact output they are to bring, `dialogue_records` the exact student.txt, of a
# program (kettrel10's class is a text).
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }

dialogue_class() { [ "$1" = kettrel10 ] && echo c3 || echo 3; }

dialogue_answers() {
  gbk "1
1001 $(dialogue_class "$1") 张三 8 30 10 15 0
2
1001
0
"
}

dialogue_output() {
  local menu entry settlement closing
  menu=$'\t\t**************************************\t\t
1.__初始化学生信息
2.__结账
3.__按学号查询
4.__按班级查询
5.__按姓名查询
6.__修改学生上机档案
7.__增添学生信息
8.__删除学生信息
9.__显示全部上机学生信息
0.__退出系统
\t\t*****请选择想要实现的功能序号*****\t\t
'
  entry='请输入学号请输入班级请输入姓名请输入上机时间请输入下机时间停止输入请按0继续输入请按1
初始化信息成功！（信息已成功录入student文件）
'
  settlement='请输入学号：
本次上机时间为105分钟，消费金额为10.500000元(注：上机0.1元/分钟)
'
  closing='本次操作成功，已录入在案！
'
  gbk "$menu$entry$menu$settlement$menu$closing"
}

dialogue_records() {
  gbk "1001 $(dialogue_class "$1") 张三 8 30 10 15
"
}
